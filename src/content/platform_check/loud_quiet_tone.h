#pragma once

#include <vector>

namespace content {

// A sine tone that is loud for a while and then quiet, as one loopable cycle.
struct LoudQuietTone {
  float frequency = 440.0f;      // Hz
  float loudAmplitude = 0.5f;    // peak, 0..1
  float quietAmplitude = 0.05f;  // peak, 0..1
  float loudSeconds = 2.0f;
  float quietSeconds = 2.0f;
  float rampSeconds = 0.01f;  // fade between the levels, so the change does not click
  int sampleRate = 44100;     // frames per second
  int channels = 2;           // every channel gets the same samples

  // Seconds of one cycle (loud, then quiet).
  float cycleSeconds() const { return loudSeconds + quietSeconds; }
  // The cycle as interleaved samples (whole frames; the sine ends near a zero crossing only
  // when the frequency fits the cycle, so pick one that does for a click-free loop).
  std::vector<float> render() const;
  // Root mean square of a sine of this peak amplitude.
  static float sineRms(float amplitude);
};

}  // namespace content
