/*
 * Turns windows of samples into band peaks and one novelty number, and registers a factory for the
 * analyser with the engine's services. The constructor prepares the Hann table and the band edges
 * once for a sample rate; analyse() then windows, transforms and scales the samples and compares
 * them with the window before. Because previous_ carries over between calls, one analyser must be
 * fed the windows of one signal in order.
 */
#include "platform/audio/spectral_flux_analysis.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace platform {
namespace {

constexpr int kBins = SpectralFluxAnalysis::kWindow / 2 + 1;
constexpr double kPi = 3.14159265358979323846;
// Bands from here up to the Nyquist frequency, spaced evenly on a log scale.
constexpr double kLowestHz = 40.0;
// Compression of the magnitudes before the flux: rises in quiet bands count too.
constexpr float kCompression = 100.0f;

class Factory : public engine::SpectrumAnalysisFactory {
 public:
  std::unique_ptr<engine::SpectrumAnalysis> create(int sampleRate) override {
    return std::make_unique<SpectralFluxAnalysis>(sampleRate);
  }
};

}  // namespace

SpectralFluxAnalysis::SpectralFluxAnalysis(int sampleRate)
    : fft_(kiss_fftr_alloc(kWindow, 0, nullptr, nullptr)),
      hann_(kWindow),
      windowed_(kWindow),
      spectrum_(2 * kBins),
      previous_(kBins, 0.0f) {
  for (int i = 0; i < kWindow; ++i) {
    hann_[static_cast<size_t>(i)] =
        static_cast<float>(0.5 - 0.5 * std::cos(2.0 * kPi * i / (kWindow - 1)));
  }
  const double nyquist = std::max(1, sampleRate) / 2.0;
  // At 44100 Hz the Nyquist frequency is 22050 Hz and a bin is 22050 / 512 = 43.07 Hz wide.
  const double binHz = nyquist / (kBins - 1);
  // A very low sample rate pulls the lowest edge down to half the Nyquist frequency, so the log
  // scale still spans a rising range.
  const double low = std::min(kLowestHz, nyquist / 2.0);
  bandStart_.resize(kBands + 1);
  for (int b = 0; b <= kBands; ++b) {
    const double hz = low * std::pow(nyquist / low, static_cast<double>(b) / kBands);
    // Clamping to 1 leaves out bin 0, the constant offset: at 44100 Hz the 40 Hz edge falls at
    // 0.93, truncates to 0 and becomes 1.
    bandStart_[static_cast<size_t>(b)] = std::clamp(static_cast<int>(hz / binHz), 1, kBins);
  }
  bandStart_[kBands] = kBins;
  // Narrow low bands may round onto the same bin: every band keeps at least one.
  for (int b = 1; b <= kBands; ++b) {
    // At 44100 Hz the first three edges all come out as bin 1; this pass spreads them to 1, 2 and
    // 3.
    bandStart_[static_cast<size_t>(b)] =
        std::max(bandStart_[static_cast<size_t>(b)], bandStart_[static_cast<size_t>(b - 1)] + 1);
  }
  bandStart_[kBands] = std::max(bandStart_[kBands], kBins);
}

SpectralFluxAnalysis::~SpectralFluxAnalysis() { kiss_fftr_free(fft_); }

float SpectralFluxAnalysis::analyse(const float* window, std::vector<float>& bands) {
  bands.assign(kBands, 0.0f);
  if (fft_ == nullptr) {
    return 0.0f;
  }
  for (int i = 0; i < kWindow; ++i) {
    // One infinite or NaN sample would spread through the transform into the whole spectrum, so it
    // counts as silence.
    const float s = window[i];
    windowed_[static_cast<size_t>(i)] =
        (std::isfinite(s) ? s : 0.0f) * hann_[static_cast<size_t>(i)];
  }
  auto* out = reinterpret_cast<kiss_fft_cpx*>(spectrum_.data());
  kiss_fftr(fft_, windowed_.data(), out);
  // A full-scale sine peaks at kWindow / 4 through the Hann window.
  const float scale = 4.0f / kWindow;
  double flux = 0.0;
  std::vector<float> magnitudes(kBins);
  for (int k = 0; k < kBins; ++k) {
    const float m = std::hypot(out[k].r, out[k].i) * scale;
    magnitudes[static_cast<size_t>(k)] = std::isfinite(m) ? m : 0.0f;
    const float compressed = std::log1p(kCompression * magnitudes[static_cast<size_t>(k)]);
    // Only rises count, so a fading sound adds nothing. The first window is compared with zeros
    // and therefore counts in full.
    flux += std::max(0.0f, compressed - previous_[static_cast<size_t>(k)]);
    previous_[static_cast<size_t>(k)] = compressed;
  }
  for (int b = 0; b < kBands; ++b) {
    const int from = bandStart_[static_cast<size_t>(b)];
    const int to = std::max(from + 1, bandStart_[static_cast<size_t>(b + 1)]);
    float peak = 0.0f;
    for (int k = from; k < std::min(to, kBins); ++k) {
      peak = std::max(peak, magnitudes[static_cast<size_t>(k)]);
    }
    bands[static_cast<size_t>(b)] = peak;
  }
  // The mean rise per bin, so the value does not grow with the number of bins.
  const auto novelty = static_cast<float>(flux / kBins);
  return std::isfinite(novelty) ? novelty : 0.0f;
}

void installSpectralFluxAnalysis(engine::Engine& engine) {
  engine.services().set<engine::SpectrumAnalysisFactory>(std::make_unique<Factory>());
}

}  // namespace platform
