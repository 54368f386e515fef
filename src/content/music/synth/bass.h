#pragma once

#include "content/music/synth/adsr.h"
#include "content/music/synth/oscillator.h"
#include "content/music/synth/swept_low_pass.h"
#include "content/music/synth/synth_math.h"

namespace content::synth {

// Monophonic bass: saw plus sine through a low-pass with its own decay envelope.
class Bass {
 public:
  void configure(float sampleRate) {
    sampleRate_ = sampleRate;
    amp_.configure(0.003f, 0.25f, 0.65f, 0.05f, sampleRate);
    filter_.configure(0.09f, 0.9f, sampleRate);
  }
  // cutoffHz is the resting cutoff; the envelope adds envHz on top at the attack.
  void noteOn(int midi, float velocity, int gateSamples, float cutoffHz, float envHz) {
    const float hz = midiToHz(static_cast<float>(midi));
    saw_.setFrequency(hz, sampleRate_);
    sub_.setFrequency(hz, sampleRate_);
    velocity_ = velocity;
    gate_ = gateSamples;
    cutoff_ = cutoffHz;
    envHz_ = envHz;
    filter_.open();
    amp_.noteOn();
  }
  float next() {
    if (!amp_.active()) return 0.0f;
    if (gate_ > 0 && --gate_ == 0) amp_.noteOff();
    const float raw = 0.55f * saw_.saw() + 0.8f * sub_.sine();
    saw_.advance();
    sub_.advance();
    const float low = filter_.next(raw, [this](float env) { return cutoff_ + envHz_ * env; });
    return low * amp_.next() * velocity_;
  }

 private:
  Oscillator saw_;
  Oscillator sub_;
  SweptLowPass filter_;
  Adsr amp_;
  float sampleRate_ = 44100.0f;
  float velocity_ = 0.0f;
  float cutoff_ = 400.0f;
  float envHz_ = 0.0f;
  int gate_ = 0;
};

}  // namespace content::synth
