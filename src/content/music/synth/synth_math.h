#pragma once

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

// Cheap math for the synthesizer's per-sample work: free of libm calls where it matters
// (std::exp and std::exp2 only run when a note starts), so a whole track renders in well under
// real time.
namespace content::synth {

inline constexpr float kTwoPi = glm::two_pi<float>();
inline constexpr float kPi = glm::pi<float>();

// Frequency in Hz of a (fractional) MIDI note.
inline float midiToHz(float note) { return 440.0f * std::exp2((note - 69.0f) / 12.0f); }

// Per-sample multiplier that decays to 1/e after `seconds`.
inline float decayCoef(float seconds, float sampleRate) {
  return std::exp(-1.0f / std::max(seconds * sampleRate, 1.0f));
}

// sin(2 pi phase) for phase in [0, 1), error below 0.001.
inline float fastSin(float phase) {
  float x = (phase - 0.5f) * kTwoPi;  // [-pi, pi): sin(2 pi phase) = -sin(x)
  float y = 1.27323954f * x - 0.405284735f * x * std::fabs(x);
  y = 0.225f * (y * std::fabs(y) - y) + y;
  return -y;
}

// tan(x) for x in [0, 1.3], good enough for filter tuning.
inline float fastTan(float x) {
  const float x2 = x * x;
  return x * (15.0f - x2) / (15.0f - 6.0f * x2);
}

// Smooth saturation: linear near 0, flattens toward +-1 (input clamped to +-3).
inline float softSat(float x) {
  x = std::clamp(x, -3.0f, 3.0f);
  const float x2 = x * x;
  return x * (27.0f + x2) / (27.0f + 9.0f * x2);
}

// Envelope level (-60 dB) below which a voice stops and costs nothing.
inline constexpr float kSilent = 1e-3f;

// Samples between filter retunes of the swept filters, which the ear cannot tell from a retune
// on every sample.
inline constexpr int kControlPeriod = 8;

}  // namespace content::synth
