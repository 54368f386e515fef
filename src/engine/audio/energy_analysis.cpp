#include "engine/audio/energy_analysis.h"

#include <algorithm>
#include <cmath>

namespace engine {

float EnergyAnalysis::analyse(const float* window, std::vector<float>& bands) {
  double sum = 0.0;
  double weights = 0.0;
  for (int i = 0; i < kWindow; ++i) {
    // Hann weighting, as a spectrum would see the window.
    const double w = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * i / (kWindow - 1));
    const float s = std::isfinite(window[i]) ? window[i] : 0.0f;
    sum += w * s * s;
    weights += w;
  }
  const double meanSquare = sum / weights;
  bands.assign(1, static_cast<float>(std::sqrt(meanSquare)));
  // Compressed like loudness, so a rise from quiet counts as much as one from loud.
  const auto level = static_cast<float>(std::log1p(1000.0 * meanSquare));
  const float novelty = std::max(0.0f, level - previous_);
  previous_ = level;
  return std::isfinite(novelty) ? novelty : 0.0f;
}

}  // namespace engine
