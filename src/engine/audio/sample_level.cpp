/*
 * Computes the root mean square of a run of samples, with 0 for an empty run.
 */
#include "engine/audio/sample_level.h"

#include <cmath>

namespace engine {

float rms(const float* samples, std::size_t count) {
  if (count == 0) {
    return 0.0f;
  }
  double sum = 0.0;
  for (std::size_t i = 0; i < count; ++i) {
    // A skipped sample still counts in the mean, as if it were 0.
    if (std::isfinite(samples[i])) {
      sum += static_cast<double>(samples[i]) * samples[i];
    }
  }
  const auto level = static_cast<float>(std::sqrt(sum / static_cast<double>(count)));
  return std::isfinite(level) ? level : 0.0f;
}

}  // namespace engine
