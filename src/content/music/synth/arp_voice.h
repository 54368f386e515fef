#pragma once

#include "content/music/synth/decay.h"
#include "content/music/synth/oscillator.h"
#include "content/music/synth/swept_low_pass.h"
#include "content/music/synth/synth_math.h"

namespace content::synth {

// Short plucked arpeggio note: square and saw through a snapping low-pass.
class ArpVoice {
 public:
  void configure(float sampleRate) {
    sampleRate_ = sampleRate;
    amp_.setTime(0.13f, sampleRate);
    filter_.configure(0.05f, 1.0f, sampleRate);
  }
  void noteOn(int midi, float velocity, float cutoffHz) {
    osc_.setFrequency(midiToHz(static_cast<float>(midi)), sampleRate_);
    amp_.level = velocity;
    cutoff_ = cutoffHz;
    filter_.open();
  }
  float next() {
    if (amp_.silent()) return 0.0f;
    const float raw = 0.6f * osc_.square() + 0.4f * osc_.saw();
    osc_.advance();
    // The envelope opens the filter to 3.5 times the resting cutoff.
    return filter_.next(raw, [this](float env) { return cutoff_ * (1.0f + 2.5f * env); }) *
           amp_.next();
  }

 private:
  Oscillator osc_;
  SweptLowPass filter_;
  float sampleRate_ = 44100.0f;
  Decay amp_;
  float cutoff_ = 1000.0f;
};

}  // namespace content::synth
