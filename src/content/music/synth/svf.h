#pragma once

#include <algorithm>

#include "content/music/synth/synth_math.h"

namespace content::synth {

// Zero-delay-feedback state-variable filter (trapezoidal integration): stable under fast
// cutoff changes, so envelopes can sweep it. The coefficients are kept between samples; voices
// retune it every kControlPeriod samples, which the ear cannot tell from every sample.
struct Svf {
  float ic1 = 0.0f;
  float ic2 = 0.0f;
  float lp = 0.0f;
  float bp = 0.0f;
  float hp = 0.0f;
  float k = 2.0f;
  float a1 = 1.0f;
  float a2 = 0.0f;
  float a3 = 0.0f;

  // cutoffHz is clamped to 20 Hz .. 0.4 of the sample rate; damping = 1/Q (2 = no resonance).
  void tune(float cutoffHz, float damping, float sampleRate) {
    const float fc = std::clamp(cutoffHz, 20.0f, 0.4f * sampleRate);
    const float g = fastTan(kPi * fc / sampleRate);
    k = damping;
    a1 = 1.0f / (1.0f + g * (g + damping));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Filters one sample with the current tuning; results in lp, bp and hp.
  void tick(float in) {
    const float v3 = in - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = in - k * v1 - v2;
  }
};

}  // namespace content::synth
