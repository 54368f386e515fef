#pragma once

#include <algorithm>

#include "content/music/synth/decay.h"
#include "content/music/synth/oscillator.h"
#include "content/music/synth/svf.h"
#include "content/music/synth/synth_math.h"
#include "content/music/synth/synth_random.h"

// The percussion: one-shot voices that start on a trigger and decay on their own.
namespace content::synth {

// Sine kick with a falling pitch and a short click.
class Kick {
 public:
  void configure(float sampleRate, float baseHz) {
    sampleRate_ = sampleRate;
    baseHz_ = baseHz;
    pitch_.setTime(0.028f, sampleRate);
    amp_.setTime(0.16f, sampleRate);
    click_.setTime(0.0025f, sampleRate);
  }
  void trigger(float velocity) {
    osc_.phase = 0.25f;  // start at the crest so the attack is a clean thump
    pitch_.level = 1.0f;
    amp_.level = velocity;
    click_.level = velocity;
  }
  float next(Noise& noise) {
    if (amp_.silent()) return 0.0f;
    osc_.setFrequency(baseHz_ * (1.0f + 3.5f * pitch_.next()), sampleRate_);
    const float body = osc_.sine() * amp_.next();
    osc_.advance();
    const float clickSample = noise.next() * click_.next() * 0.25f;
    return softSat(1.4f * body + clickSample);
  }

 private:
  Oscillator osc_;
  float sampleRate_ = 44100.0f;
  float baseHz_ = 50.0f;
  Decay pitch_;  // how far above baseHz the pitch starts
  Decay amp_;
  Decay click_;
};

// Clap-like snare: band-passed noise in three quick bursts plus a short tonal body.
class Snare {
 public:
  void configure(float sampleRate, float toneHz, float bodyMix) {
    sampleRate_ = sampleRate;
    toneHz_ = toneHz;
    bodyMix_ = bodyMix;
    burstSamples_ = std::max(1, static_cast<int>(0.009f * sampleRate));
    burst_.setTime(0.003f, sampleRate);
    tail_.setTime(0.11f, sampleRate);
    body_.setTime(0.045f, sampleRate);
    filter_.tune(1700.0f, 1.1f, sampleRate);
  }
  void trigger(float velocity) {
    velocity_ = velocity;
    age_ = 0;
    burst_.level = 1.0f;
    tail_.level = 1.0f;
    body_.level = 1.0f;
    osc_.phase = 0.0f;
    osc_.setFrequency(toneHz_, sampleRate_);
  }
  float next(Noise& noise) {
    if (tail_.silent()) return 0.0f;
    float env;
    if (age_ < 3 * burstSamples_) {
      if (age_ % burstSamples_ == 0) burst_.level = 1.0f;
      burst_.step();
      env = std::max(burst_.level, 0.35f * tail_.level);
    } else {
      tail_.step();
      env = 0.35f * tail_.level;
    }
    ++age_;
    filter_.tick(noise.next());
    const float tone = osc_.sine() * body_.next() * bodyMix_;
    osc_.advance();
    return velocity_ * (2.2f * filter_.bp * env + tone);
  }

 private:
  Oscillator osc_;
  Svf filter_;
  float sampleRate_ = 44100.0f;
  float toneHz_ = 190.0f;
  float bodyMix_ = 0.4f;
  int burstSamples_ = 400;
  int age_ = 0;
  float velocity_ = 0.0f;
  Decay burst_;  // restarts for each of the three bursts
  Decay tail_;   // the noise after the bursts
  Decay body_;   // the tonal body
};

// High-passed noise hat; a new hit chokes the previous one, as on a real hat.
class HiHat {
 public:
  void configure(float sampleRate) {
    closedCoef_ = decayCoef(0.022f, sampleRate);
    openCoef_ = decayCoef(0.16f, sampleRate);
    filter_.tune(7500.0f, 1.4f, sampleRate);
  }
  void trigger(float velocity, bool open) {
    amp_.level = velocity;
    amp_.coef = open ? openCoef_ : closedCoef_;
  }
  float next(Noise& noise) {
    if (amp_.silent()) return 0.0f;
    filter_.tick(noise.next());
    return filter_.hp * amp_.next();
  }

 private:
  Svf filter_;
  Decay amp_;
  float closedCoef_ = 0.0f;
  float openCoef_ = 0.0f;
};

// Long noise wash for the downbeat of a drop, decorrelated left and right.
class Crash {
 public:
  void configure(float sampleRate) {
    amp_.setTime(0.6f, sampleRate);
    filterL_.tune(5000.0f, 1.0f, sampleRate);
    filterR_.tune(5200.0f, 1.0f, sampleRate);
  }
  void trigger(float velocity) { amp_.level = velocity; }
  void next(Noise& noise, float& left, float& right) {
    if (amp_.silent()) {
      left = right = 0.0f;
      return;
    }
    filterL_.tick(noise.next());
    filterR_.tick(noise.next());
    const float amp = amp_.next();
    left = filterL_.hp * amp;
    right = filterR_.hp * amp;
  }

 private:
  Svf filterL_;
  Svf filterR_;
  Decay amp_;
};

// Falling sub-sine under the first beat of a drop.
class Impact {
 public:
  void configure(float sampleRate) {
    sampleRate_ = sampleRate;
    amp_.setTime(0.45f, sampleRate);
    pitch_.setTime(0.25f, sampleRate);
  }
  void trigger(float velocity) {
    amp_.level = velocity;
    pitch_.level = 1.0f;
  }
  float next() {
    if (amp_.silent()) return 0.0f;
    osc_.setFrequency(32.0f + 40.0f * pitch_.next(), sampleRate_);
    const float out = osc_.sine() * amp_.next();
    osc_.advance();
    return out;
  }

 private:
  Oscillator osc_;
  float sampleRate_ = 44100.0f;
  Decay amp_;
  Decay pitch_;  // 1 at the hit: 72 Hz falling toward 32 Hz
};

}  // namespace content::synth
