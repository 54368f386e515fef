#pragma once

#include "engine/audio/spectrum_analysis.h"

namespace engine {

// The analyser of runs without the platform's spectrum (tests, tools): the rise of the
// window's log energy as novelty and one band, the window's RMS level.
class EnergyAnalysis : public SpectrumAnalysis {
 public:
  static constexpr int kWindow = 1024;

  EnergyAnalysis();

  int windowSize() const override { return kWindow; }
  float analyse(const float* window, std::vector<float>& bands) override;

 private:
  float previous_ = 0.0f;  // log energy of the previous window
};

}  // namespace engine
