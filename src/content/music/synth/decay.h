#pragma once

#include "content/music/synth/synth_math.h"

namespace content::synth {

// A level that falls exponentially, sample by sample: the amplitude of a hit or the depth of a
// pitch drop. A voice sets `level` when it starts and reads it while it rings.
struct Decay {
  float level = 0.0f;
  float coef = 0.0f;  // per-sample multiplier

  // Falls to 1/e after `seconds`.
  void setTime(float seconds, float sampleRate) { coef = decayCoef(seconds, sampleRate); }
  bool silent() const { return level < kSilent; }
  void step() { level *= coef; }
  // The level of this sample; the next one is a step lower.
  float next() {
    const float now = level;
    step();
    return now;
  }
};

}  // namespace content::synth
