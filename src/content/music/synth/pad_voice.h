/*
 * Turns a MIDI note into two detuned saws under one shared envelope. The configure call comes
 * first, because noteOn converts Hz to phase steps with the stored sample rate. After that, next
 * adds one sample at a time to the caller's sums, so the caller clears them.
 */
#pragma once

#include <cmath>

#include "content/music/synth/adsr.h"
#include "content/music/synth/oscillator.h"
#include "content/music/synth/synth_math.h"

namespace content::synth {

// One pad note: two detuned saws, one leaning left and one right. The pad bus filters them.
class PadVoice {
 public:
  void configure(float sampleRate, float attack, float release) {
    sampleRate_ = sampleRate;
    amp_.configure(attack, 1.0f, 1.0f, release, sampleRate);
  }
  void noteOn(int midi, float velocity, float detuneCents, float startPhase) {
    const float hz = midiToHz(static_cast<float>(midi));
    // The saws move apart by equal ratios: 12 cents gives 1.00696, so 440 Hz becomes about 443.06
    // and 436.96 Hz.
    const float ratio = std::exp2(detuneCents / 1200.0f);
    a_.setFrequency(hz * ratio, sampleRate_);
    b_.setFrequency(hz / ratio, sampleRate_);
    a_.phase = startPhase;
    b_.phase = 1.0f - startPhase;
    // A startPhase of 0 would give 1.0 here, outside the [0, 1) range the oscillator works in.
    if (b_.phase >= 1.0f) b_.phase = 0.0f;
    velocity_ = velocity;
    midi_ = midi;
    amp_.noteOn();
  }
  void noteOff() { amp_.noteOff(); }
  bool active() const { return amp_.active(); }
  bool releasing() const { return amp_.releasing(); }
  int midi() const { return midi_; }

  void next(float& left, float& right) {
    const float env = amp_.next() * velocity_;
    const float sa = a_.saw();
    const float sb = b_.saw();
    a_.advance();
    b_.advance();
    left += env * (0.75f * sa + 0.25f * sb);
    right += env * (0.25f * sa + 0.75f * sb);
  }

 private:
  Oscillator a_;
  Oscillator b_;
  Adsr amp_;
  float sampleRate_ = 44100.0f;
  float velocity_ = 0.0f;
  int midi_ = 0;
};

}  // namespace content::synth
