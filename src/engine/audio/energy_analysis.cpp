#include "engine/audio/energy_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Hann weighting, as a spectrum would see the window; made once, since a window is analysed
// every hop.
struct HannWindow {
  std::array<double, EnergyAnalysis::kWindow> weight{};
  double total = 0.0;

  HannWindow() {
    constexpr int n = EnergyAnalysis::kWindow;
    for (int i = 0; i < n; ++i) {
      weight[i] = 0.5 - 0.5 * std::cos(2.0 * 3.14159265358979 * i / (n - 1));
      total += weight[i];
    }
  }
};

const HannWindow& hannWindow() {
  static const HannWindow hann;
  return hann;
}

}  // namespace

// The table is made with the first analyser, not in the middle of the first analysis.
EnergyAnalysis::EnergyAnalysis() { hannWindow(); }

float EnergyAnalysis::analyse(const float* window, std::vector<float>& bands) {
  const HannWindow& hann = hannWindow();
  // Four running sums rather than one, so the additions need not wait on each other.
  const auto weighed = [&](int i) {
    const double v = std::isfinite(window[i]) ? window[i] : 0.0f;
    return hann.weight[i] * v * v;
  };
  double sum0 = 0.0;
  double sum1 = 0.0;
  double sum2 = 0.0;
  double sum3 = 0.0;
  for (int i = 0; i < kWindow; i += 4) {
    sum0 += weighed(i);
    sum1 += weighed(i + 1);
    sum2 += weighed(i + 2);
    sum3 += weighed(i + 3);
  }
  const double meanSquare = ((sum0 + sum1) + (sum2 + sum3)) / hann.total;
  bands.assign(1, static_cast<float>(std::sqrt(meanSquare)));
  // Compressed like loudness, so a rise from quiet counts as much as one from loud.
  const auto level = static_cast<float>(std::log1p(1000.0 * meanSquare));
  const float novelty = std::max(0.0f, level - previous_);
  previous_ = level;
  return std::isfinite(novelty) ? novelty : 0.0f;
}

}  // namespace engine
