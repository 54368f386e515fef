#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Root mean square of a block of samples; 0 for an empty block. A NaN or infinite sample counts
// as silence, so one broken sample never turns the whole level into NaN.
float rms(const float* samples, std::size_t count);
inline float rms(const std::vector<float>& samples) { return rms(samples.data(), samples.size()); }

}  // namespace engine
