/*
 * Renders one loud-then-quiet sine cycle, with the amplitude ramped linearly around each level
 * change and the same value written to every channel.
 */
#include "content/platform_check/loud_quiet_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

float LoudQuietTone::sineRms(float amplitude) { return amplitude / std::sqrt(2.0f); }

std::vector<float> LoudQuietTone::render() const {
  const int rate = std::max(sampleRate, 1);
  const int ch = std::max(channels, 1);
  const auto loudFrames = static_cast<long>(std::lround(std::max(loudSeconds, 0.0f) * rate));
  const auto quietFrames = static_cast<long>(std::lround(std::max(quietSeconds, 0.0f) * rate));
  const long frames = loudFrames + quietFrames;
  // At least one frame, so a zero ramp length cannot cause a division by zero below.
  const double ramp = std::max(static_cast<double>(rampSeconds) * rate, 1.0);
  std::vector<float> out(static_cast<size_t>(frames * ch));
  const double step = 2.0 * std::numbers::pi * static_cast<double>(frequency) / rate;
  for (long i = 0; i < frames; ++i) {
    // Distance in frames to the nearest level change (the cycle's start counts: it loops).
    const long toChange = std::min({i, std::abs(i - loudFrames), frames - i});
    // At a change the blend is 0 and both sides meet at the middle level. With the defaults that
    // is 0.275, and 147 of the 441 ramp frames later the loud side has reached 0.35.
    const double blend = std::min(static_cast<double>(toChange) / ramp, 1.0);
    const double level = i < loudFrames ? loudAmplitude : quietAmplitude;
    const double middle = 0.5 * (loudAmplitude + quietAmplitude);
    const double amplitude = middle + (level - middle) * blend;
    const auto v = static_cast<float>(amplitude * std::sin(step * static_cast<double>(i)));
    std::fill_n(out.begin() + i * ch, ch, v);
  }
  return out;
}

}  // namespace content
