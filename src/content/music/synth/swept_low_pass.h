#pragma once

#include "content/music/synth/svf.h"
#include "content/music/synth/synth_math.h"

namespace content::synth {

// A voice's low-pass with its filter envelope: each note opens it (envelope 1) and the envelope
// falls to 1/e after the closing time. Every kControlPeriod samples the filter is retuned to the
// cutoff the voice derives from the envelope, so the sweep is cheap.
class SweptLowPass {
 public:
  // closeSeconds: time for the envelope to fall to 1/e; damping as for Svf::tune.
  void configure(float closeSeconds, float damping, float sampleRate) {
    sampleRate_ = sampleRate;
    damping_ = damping;
    closeCoef_ = decayCoef(closeSeconds, sampleRate);
  }
  // A new note: the envelope opens fully and the next sample retunes.
  void open() {
    envelope_ = 1.0f;
    tick_ = 0;
  }
  // Low-passes one sample; cutoffAt(envelope) gives the cutoff in Hz for an envelope 0..1.
  template <class CutoffAt>
  float next(float in, CutoffAt cutoffAt) {
    if (tick_++ % kControlPeriod == 0) filter_.tune(cutoffAt(envelope_), damping_, sampleRate_);
    filter_.tick(in);
    envelope_ *= closeCoef_;
    return filter_.lp;
  }

 private:
  Svf filter_;
  float sampleRate_ = 44100.0f;
  float damping_ = 2.0f;
  float envelope_ = 0.0f;
  float closeCoef_ = 0.0f;
  unsigned tick_ = 0;
};

}  // namespace content::synth
