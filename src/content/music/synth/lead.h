#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

#include "content/music/synth/adsr.h"
#include "content/music/synth/oscillator.h"
#include "content/music/synth/swept_low_pass.h"
#include "content/music/synth/synth_math.h"

namespace content::synth {

// Portamento: the pitch slides toward each new note, most of the way in 25 ms.
struct Glide {
  float currentHz = 0.0f;
  float targetHz = 0.0f;
  float coef = 0.0f;

  void configure(float sampleRate) { coef = decayCoef(0.025f, sampleRate); }
  // A new note: slides there when `slide` (and a pitch is sounding), else jumps.
  void aim(float hz, bool slide) {
    if (!slide || currentHz <= 0.0f) currentHz = hz;
    targetHz = hz;
  }
  // The pitch of this sample, Hz.
  float next() {
    currentHz = targetHz + (currentHz - targetHz) * coef;
    return currentHz;
  }
};

// Delayed vibrato: a 5.3 Hz wobble whose depth grows from nothing over a note's first 0.35 s.
struct Vibrato {
  float phase = 0.0f;
  float inc = 0.0f;
  float depth = 0.0f;
  float ramp = 0.0f;

  void configure(float sampleRate) {
    inc = 5.3f / sampleRate;
    ramp = 1.0f / (0.35f * sampleRate);
  }
  // A new note starts without vibrato; the wobble keeps its phase.
  void restart() { depth = 0.0f; }
  // Frequency multiplier of this sample.
  float next() {
    phase += inc;
    if (phase >= 1.0f) phase -= 1.0f;
    depth = std::min(1.0f, depth + ramp);
    // 0.006 of frequency is about a tenth of a semitone: a gentle singer's vibrato.
    return 1.0f + 0.006f * depth * fastSin(phase);
  }
};

// Monophonic lead with glide, delayed vibrato and a filter envelope.
class Lead {
 public:
  void configure(float sampleRate, int timbre) {
    sampleRate_ = sampleRate;
    timbre_ = timbre;
    if (timbre == 2) {  // pluck: no sustain, the filter snaps shut
      amp_.configure(0.002f, 0.35f, 0.0f, 0.12f, sampleRate);
      filter_.configure(0.08f, 1.2f, sampleRate);
    } else {
      amp_.configure(0.006f, 0.3f, 0.7f, 0.14f, sampleRate);
      filter_.configure(0.22f, 1.2f, sampleRate);
    }
    glide_.configure(sampleRate);
    vibrato_.configure(sampleRate);
  }
  // cutoffHz is the resting cutoff, envHz the extra opening at the attack; octaveLayer adds a
  // quieter copy an octave up.
  void noteOn(int midi, float velocity, int gateSamples, float cutoffHz, float envHz,
              bool octaveLayer) {
    const float hz = midiToHz(static_cast<float>(midi));
    const bool legato = amp_.active() && !amp_.releasing();
    glide_.aim(hz, legato);
    velocity_ = velocity;
    gate_ = gateSamples;
    cutoff_ = cutoffHz;
    envHz_ = envHz;
    filter_.open();
    octave_ = octaveLayer ? 0.35f : 0.0f;
    vibrato_.restart();
    if (!legato) amp_.noteOn();
  }
  bool active() const { return amp_.active(); }

  float next() {
    if (!amp_.active()) return 0.0f;
    if (gate_ > 0 && --gate_ == 0) amp_.noteOff();
    const float hz = glide_.next() * vibrato_.next();
    const float inc = hz / sampleRate_;
    float raw;
    if (timbre_ == 0) {
      for (std::size_t i = 0; i < 3; ++i) osc_[i].inc = std::min(inc * kSpread[i], 0.45f);
      raw = 0.45f * (osc_[0].saw() + osc_[1].saw() + osc_[2].saw());
      for (auto& osc : osc_) osc.advance();
    } else if (timbre_ == 1) {
      osc_[0].inc = std::min(inc, 0.45f);
      osc_[1].inc = std::min(inc * 1.003f, 0.45f);
      raw = 0.6f * osc_[0].square() + 0.4f * osc_[1].saw();
      osc_[0].advance();
      osc_[1].advance();
    } else {
      osc_[0].inc = std::min(inc, 0.45f);
      osc_[1].inc = std::min(inc * 2.002f, 0.45f);
      raw = 0.7f * osc_[0].saw() + 0.35f * osc_[1].square();
      osc_[0].advance();
      osc_[1].advance();
    }
    if (octave_ > 0.0f) {
      upper_.inc = std::min(inc * 2.0f, 0.45f);
      raw += octave_ * upper_.saw();
      upper_.advance();
    }
    const float low = filter_.next(raw, [this](float env) { return cutoff_ + envHz_ * env; });
    return low * amp_.next() * velocity_;
  }

 private:
  static constexpr std::array<float, 3> kSpread = {0.993f, 1.0f, 1.0071f};
  std::array<Oscillator, 3> osc_{};
  Oscillator upper_;
  SweptLowPass filter_;
  Adsr amp_;
  float sampleRate_ = 44100.0f;
  int timbre_ = 0;
  Glide glide_;
  Vibrato vibrato_;
  float velocity_ = 0.0f;
  float cutoff_ = 1000.0f;
  float envHz_ = 0.0f;
  float octave_ = 0.0f;
  int gate_ = 0;
};

}  // namespace content::synth
