#pragma once

#include <algorithm>

#include "content/music/synth/synth_math.h"

namespace content::synth {

// Band-limited step correction for the saw and square oscillators.
inline float polyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Phase accumulator with band-limited saw, square and sine outputs.
struct Oscillator {
  float phase = 0.0f;
  float inc = 0.0f;  // cycles per sample

  void setFrequency(float hz, float sampleRate) { inc = std::clamp(hz / sampleRate, 0.0f, 0.45f); }
  void advance(float rate = 1.0f) {
    phase += inc * rate;
    if (phase >= 1.0f) phase -= 1.0f;
  }
  float saw() const { return 2.0f * phase - 1.0f - polyBlep(phase, inc); }
  float square() const {
    float half = phase + 0.5f;
    if (half >= 1.0f) half -= 1.0f;
    return (phase < 0.5f ? 1.0f : -1.0f) + polyBlep(phase, inc) - polyBlep(half, inc);
  }
  float sine() const { return fastSin(phase); }
};

}  // namespace content::synth
