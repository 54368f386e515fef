#pragma once

#include <memory>
#include <vector>

#include "engine/audio/spectrum_analysis.h"

namespace engine {
class Engine;
}

struct kiss_fftr_state;

namespace platform {

// The beat detector's analyser: a Hann-windowed real FFT (kissfft) of each window, the
// magnitudes grouped into log-spaced bands for the spectrum event, and the spectral flux (the
// summed rise of the log-compressed magnitudes against the previous window) as novelty.
class SpectralFluxAnalysis : public engine::SpectrumAnalysis {
 public:
  static constexpr int kWindow = 1024;  // 23 ms at 44.1 kHz
  static constexpr int kBands = 32;

  explicit SpectralFluxAnalysis(int sampleRate);
  ~SpectralFluxAnalysis() override;
  SpectralFluxAnalysis(const SpectralFluxAnalysis&) = delete;
  SpectralFluxAnalysis& operator=(const SpectralFluxAnalysis&) = delete;

  int windowSize() const override { return kWindow; }
  float analyse(const float* window, std::vector<float>& bands) override;

 private:
  kiss_fftr_state* fft_ = nullptr;
  std::vector<float> hann_;
  std::vector<float> windowed_;
  std::vector<float> spectrum_;  // interleaved re, im of kWindow / 2 + 1 bins
  std::vector<float> previous_;  // compressed magnitudes of the previous window
  std::vector<int> bandStart_;   // first bin of each band; kBands + 1 entries
};

// Registers the factory of SpectralFluxAnalysis so every scene's beat detector uses it.
void installSpectralFluxAnalysis(engine::Engine& engine);

}  // namespace platform
