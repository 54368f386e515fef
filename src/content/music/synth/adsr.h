/*
 * Shapes the level of one note sample by sample: configure turns times into per-sample steps,
 * noteOn and noteOff switch the stage, and each next() call advances the level once. There is no
 * separate sustain stage: the decay settles towards the sustain level and stays there until
 * noteOff.
 */
#pragma once

#include <algorithm>
#include <cstdint>

#include "content/music/synth/synth_math.h"

namespace content::synth {

// Attack (linear) / decay / sustain / release (exponential) envelope, values 0..1.
class Adsr {
 public:
  // Times in seconds; sustain level 0..1.
  void configure(float attack, float decay, float sustain, float release, float sampleRate) {
    // The floor of one sample lets a zero attack reach full level on the first next() instead of
    // dividing by zero.
    attackInc_ = 1.0f / std::max(attack * sampleRate, 1.0f);
    decayCoef_ = decayCoef(decay, sampleRate);
    sustain_ = sustain;
    releaseCoef_ = decayCoef(release, sampleRate);
  }
  // The level is kept, so a retriggered note climbs from where it was, without a jump.
  void noteOn() { stage_ = Stage::kAttack; }
  void noteOff() {
    if (stage_ != Stage::kOff) stage_ = Stage::kRelease;
  }
  bool active() const { return stage_ != Stage::kOff; }
  bool releasing() const { return stage_ == Stage::kRelease; }
  float value() const { return value_; }

  float next() {
    switch (stage_) {
      case Stage::kAttack:
        value_ += attackInc_;
        if (value_ >= 1.0f) {
          value_ = 1.0f;
          stage_ = Stage::kDecay;
        }
        break;
      case Stage::kDecay:
        value_ = sustain_ + (value_ - sustain_) * decayCoef_;
        // With a sustain level below kSilent the note ends here by itself, without a noteOff.
        if (value_ < kSilent) {
          value_ = 0.0f;
          stage_ = Stage::kOff;
        }
        break;
      case Stage::kRelease:
        value_ *= releaseCoef_;
        // -60 dB: below that a releasing note is masked by whatever plays next.
        if (value_ < kSilent) {
          value_ = 0.0f;
          stage_ = Stage::kOff;
        }
        break;
      case Stage::kOff:
        break;
    }
    return value_;
  }

 private:
  enum class Stage : std::uint8_t { kOff, kAttack, kDecay, kRelease };
  Stage stage_ = Stage::kOff;
  float value_ = 0.0f;
  float attackInc_ = 1.0f;
  float decayCoef_ = 0.0f;
  float sustain_ = 0.0f;
  float releaseCoef_ = 0.0f;
};

}  // namespace content::synth
