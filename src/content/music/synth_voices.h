#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

// Small sound generators for the music synthesizer. All per-sample work is inline and free of
// libm calls where it matters (std::exp/std::pow only run when a note starts), so a whole track
// renders in well under real time.
namespace content::synth {

inline constexpr float kTwoPi = 6.28318530717958647692f;
inline constexpr float kPi = 3.14159265358979323846f;

// splitmix64: derives independent seeds for the composer's sub-streams.
inline std::uint64_t mixSeed(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// xorshift64* generator; our own so the output never depends on the library's distributions.
class Rng {
 public:
  // Any seed works, zero included.
  explicit Rng(std::uint64_t seed) : state_(mixSeed(seed) | 1ull) {}

  // Next 32 random bits.
  std::uint32_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  // Uniform in [0, 1).
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [-1, 1).
  float bipolar() { return uniform() * 2.0f - 1.0f; }
  // Uniform integer in [0, n); n must be positive.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  // True with probability p.
  bool chance(float p) { return uniform() < p; }

 private:
  std::uint64_t state_;
};

// Very cheap white noise in [-1, 1) for the drums and effects.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
  }

 private:
  std::uint32_t state_;
};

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

// Band-limited step correction for the saw and square oscillators.
inline float polyBlep(float t, float dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

// Phase accumulator with band-limited saw, square and sine outputs.
struct Oscillator {
  float phase = 0.0f;
  float inc = 0.0f;  // cycles per sample

  void setFrequency(float hz, float sampleRate) { inc = std::clamp(hz / sampleRate, 0.0f, 0.45f); }
  void advance(float rate = 1.0f) {
    phase += inc * rate;
    if (phase >= 1.0f) phase -= 1.0f;
  }
  float saw() const { return 2.0f * phase - 1.0f - polyBlep(phase, inc); }
  float square() const {
    float half = phase + 0.5f;
    if (half >= 1.0f) half -= 1.0f;
    return (phase < 0.5f ? 1.0f : -1.0f) + polyBlep(phase, inc) - polyBlep(half, inc);
  }
  float sine() const { return fastSin(phase); }
};

// Zero-delay-feedback state-variable filter (trapezoidal integration): stable under fast
// cutoff changes, so envelopes can sweep it. The coefficients are kept between samples; voices
// retune it every kControlPeriod samples, which the ear cannot tell from every sample.
struct Svf {
  float ic1 = 0.0f;
  float ic2 = 0.0f;
  float lp = 0.0f;
  float bp = 0.0f;
  float hp = 0.0f;
  float k = 2.0f;
  float a1 = 1.0f;
  float a2 = 0.0f;
  float a3 = 0.0f;

  // cutoffHz is clamped to 20 Hz .. 0.4 of the sample rate; damping = 1/Q (2 = no resonance).
  void tune(float cutoffHz, float damping, float sampleRate) {
    const float fc = std::clamp(cutoffHz, 20.0f, 0.4f * sampleRate);
    const float g = fastTan(kPi * fc / sampleRate);
    k = damping;
    a1 = 1.0f / (1.0f + g * (g + damping));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Filters one sample with the current tuning; results in lp, bp and hp.
  void tick(float in) {
    const float v3 = in - ic2;
    const float v1 = a1 * ic1 + a2 * v3;
    const float v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0f * v1 - ic1;
    ic2 = 2.0f * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = in - k * v1 - v2;
  }
};

// Envelope level (-60 dB) below which a voice stops and costs nothing.
inline constexpr float kSilent = 1e-3f;

// Samples between filter retunes of the swept filters.
inline constexpr int kControlPeriod = 8;

// Attack (linear) / decay / sustain / release (exponential) envelope, values 0..1.
class Adsr {
 public:
  // Times in seconds; sustain level 0..1.
  void configure(float attack, float decay, float sustain, float release, float sampleRate) {
    attackInc_ = 1.0f / std::max(attack * sampleRate, 1.0f);
    decayCoef_ = decayCoef(decay, sampleRate);
    sustain_ = sustain;
    releaseCoef_ = decayCoef(release, sampleRate);
  }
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
        if (value_ < kSilent) {
          value_ = 0.0f;
          stage_ = Stage::kOff;
        }
        break;
      case Stage::kRelease:
        value_ *= releaseCoef_;
        // -60 dB: below that a releasing note is masked by whatever plays next.
        if (value_ < 1e-3f) {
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

// Sine kick with a falling pitch and a short click.
class Kick {
 public:
  void configure(float sampleRate, float baseHz) {
    sampleRate_ = sampleRate;
    baseHz_ = baseHz;
    pitchCoef_ = decayCoef(0.028f, sampleRate);
    ampCoef_ = decayCoef(0.16f, sampleRate);
    clickCoef_ = decayCoef(0.0025f, sampleRate);
  }
  void trigger(float velocity) {
    osc_.phase = 0.25f;  // start at the crest so the attack is a clean thump
    pitchEnv_ = 1.0f;
    amp_ = velocity;
    click_ = velocity;
  }
  float next(Noise& noise) {
    if (amp_ < kSilent) return 0.0f;
    osc_.setFrequency(baseHz_ * (1.0f + 3.5f * pitchEnv_), sampleRate_);
    const float body = osc_.sine() * amp_;
    osc_.advance();
    pitchEnv_ *= pitchCoef_;
    amp_ *= ampCoef_;
    const float clickSample = noise.next() * click_ * 0.25f;
    click_ *= clickCoef_;
    return softSat(1.4f * body + clickSample);
  }

 private:
  Oscillator osc_;
  float sampleRate_ = 44100.0f;
  float baseHz_ = 50.0f;
  float pitchEnv_ = 0.0f;
  float amp_ = 0.0f;
  float click_ = 0.0f;
  float pitchCoef_ = 0.0f;
  float ampCoef_ = 0.0f;
  float clickCoef_ = 0.0f;
};

// Clap-like snare: band-passed noise in three quick bursts plus a short tonal body.
class Snare {
 public:
  void configure(float sampleRate, float toneHz, float bodyMix) {
    sampleRate_ = sampleRate;
    toneHz_ = toneHz;
    bodyMix_ = bodyMix;
    burstSamples_ = std::max(1, static_cast<int>(0.009f * sampleRate));
    burstCoef_ = decayCoef(0.003f, sampleRate);
    tailCoef_ = decayCoef(0.11f, sampleRate);
    bodyCoef_ = decayCoef(0.045f, sampleRate);
    filter_.tune(1700.0f, 1.1f, sampleRate);
  }
  void trigger(float velocity) {
    velocity_ = velocity;
    age_ = 0;
    burst_ = 1.0f;
    tail_ = 1.0f;
    body_ = 1.0f;
    osc_.phase = 0.0f;
    osc_.setFrequency(toneHz_, sampleRate_);
  }
  float next(Noise& noise) {
    if (tail_ < kSilent) return 0.0f;
    float env;
    if (age_ < 3 * burstSamples_) {
      if (age_ % burstSamples_ == 0) burst_ = 1.0f;
      burst_ *= burstCoef_;
      env = std::max(burst_, 0.35f * tail_);
    } else {
      tail_ *= tailCoef_;
      env = 0.35f * tail_;
    }
    ++age_;
    filter_.tick(noise.next());
    const float tone = osc_.sine() * body_ * bodyMix_;
    osc_.advance();
    body_ *= bodyCoef_;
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
  float burst_ = 0.0f;
  float tail_ = 0.0f;
  float body_ = 0.0f;
  float burstCoef_ = 0.0f;
  float tailCoef_ = 0.0f;
  float bodyCoef_ = 0.0f;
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
    amp_ = velocity;
    coef_ = open ? openCoef_ : closedCoef_;
  }
  float next(Noise& noise) {
    if (amp_ < kSilent) return 0.0f;
    filter_.tick(noise.next());
    const float out = filter_.hp * amp_;
    amp_ *= coef_;
    return out;
  }

 private:
  Svf filter_;
  float amp_ = 0.0f;
  float coef_ = 0.0f;
  float closedCoef_ = 0.0f;
  float openCoef_ = 0.0f;
};

// Long noise wash for the downbeat of a drop, decorrelated left and right.
class Crash {
 public:
  void configure(float sampleRate) {
    coef_ = decayCoef(0.6f, sampleRate);
    filterL_.tune(5000.0f, 1.0f, sampleRate);
    filterR_.tune(5200.0f, 1.0f, sampleRate);
  }
  void trigger(float velocity) { amp_ = velocity; }
  void next(Noise& noise, float& left, float& right) {
    if (amp_ < kSilent) {
      left = right = 0.0f;
      return;
    }
    filterL_.tick(noise.next());
    filterR_.tick(noise.next());
    left = filterL_.hp * amp_;
    right = filterR_.hp * amp_;
    amp_ *= coef_;
  }

 private:
  Svf filterL_;
  Svf filterR_;
  float amp_ = 0.0f;
  float coef_ = 0.0f;
};

// Falling sub-sine under the first beat of a drop.
class Impact {
 public:
  void configure(float sampleRate) {
    sampleRate_ = sampleRate;
    ampCoef_ = decayCoef(0.45f, sampleRate);
    pitchCoef_ = decayCoef(0.25f, sampleRate);
  }
  void trigger(float velocity) {
    amp_ = velocity;
    pitch_ = 1.0f;
  }
  float next() {
    if (amp_ < kSilent) return 0.0f;
    osc_.setFrequency(32.0f + 40.0f * pitch_, sampleRate_);
    const float out = osc_.sine() * amp_;
    osc_.advance();
    amp_ *= ampCoef_;
    pitch_ *= pitchCoef_;
    return out;
  }

 private:
  Oscillator osc_;
  float sampleRate_ = 44100.0f;
  float amp_ = 0.0f;
  float pitch_ = 0.0f;
  float ampCoef_ = 0.0f;
  float pitchCoef_ = 0.0f;
};

// Monophonic bass: saw plus sine through a low-pass with its own decay envelope.
class Bass {
 public:
  void configure(float sampleRate) {
    sampleRate_ = sampleRate;
    amp_.configure(0.003f, 0.25f, 0.65f, 0.05f, sampleRate);
    filterCoef_ = decayCoef(0.09f, sampleRate);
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
    filterEnv_ = 1.0f;
    tick_ = 0;
    amp_.noteOn();
  }
  float next() {
    if (!amp_.active()) return 0.0f;
    if (gate_ > 0 && --gate_ == 0) amp_.noteOff();
    const float raw = 0.55f * saw_.saw() + 0.8f * sub_.sine();
    saw_.advance();
    sub_.advance();
    if (tick_++ % kControlPeriod == 0)
      filter_.tune(cutoff_ + envHz_ * filterEnv_, 0.9f, sampleRate_);
    filter_.tick(raw);
    filterEnv_ *= filterCoef_;
    return filter_.lp * amp_.next() * velocity_;
  }

 private:
  Oscillator saw_;
  Oscillator sub_;
  Svf filter_;
  Adsr amp_;
  float sampleRate_ = 44100.0f;
  float velocity_ = 0.0f;
  float cutoff_ = 400.0f;
  float envHz_ = 0.0f;
  float filterEnv_ = 0.0f;
  float filterCoef_ = 0.0f;
  int gate_ = 0;
  unsigned tick_ = 0;
};

// One pad note: two detuned saws, one leaning left and one right. The pad bus filters them.
class PadVoice {
 public:
  void configure(float sampleRate, float attack, float release) {
    sampleRate_ = sampleRate;
    amp_.configure(attack, 1.0f, 1.0f, release, sampleRate);
  }
  void noteOn(int midi, float velocity, float detuneCents, float startPhase) {
    const float hz = midiToHz(static_cast<float>(midi));
    const float ratio = std::exp2(detuneCents / 1200.0f);
    a_.setFrequency(hz * ratio, sampleRate_);
    b_.setFrequency(hz / ratio, sampleRate_);
    a_.phase = startPhase;
    b_.phase = 1.0f - startPhase;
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

// Monophonic lead with glide, delayed vibrato and a filter envelope.
class Lead {
 public:
  void configure(float sampleRate, int timbre) {
    sampleRate_ = sampleRate;
    timbre_ = timbre;
    if (timbre == 2) {  // pluck: no sustain, the filter snaps shut
      amp_.configure(0.002f, 0.35f, 0.0f, 0.12f, sampleRate);
      filterCoef_ = decayCoef(0.08f, sampleRate);
    } else {
      amp_.configure(0.006f, 0.3f, 0.7f, 0.14f, sampleRate);
      filterCoef_ = decayCoef(0.22f, sampleRate);
    }
    glideCoef_ = decayCoef(0.025f, sampleRate);
    vibratoInc_ = 5.3f / sampleRate;
    vibratoRamp_ = 1.0f / (0.35f * sampleRate);
  }
  // cutoffHz is the resting cutoff, envHz the extra opening at the attack; octaveLayer adds a
  // quieter copy an octave up.
  void noteOn(int midi, float velocity, int gateSamples, float cutoffHz, float envHz,
              bool octaveLayer) {
    const float hz = midiToHz(static_cast<float>(midi));
    const bool legato = amp_.active() && !amp_.releasing();
    if (!legato || currentHz_ <= 0.0f) currentHz_ = hz;
    targetHz_ = hz;
    velocity_ = velocity;
    gate_ = gateSamples;
    cutoff_ = cutoffHz;
    envHz_ = envHz;
    filterEnv_ = 1.0f;
    octave_ = octaveLayer ? 0.35f : 0.0f;
    vibratoDepth_ = 0.0f;
    tick_ = 0;
    if (!legato) amp_.noteOn();
  }
  bool active() const { return amp_.active(); }

  float next() {
    if (!amp_.active()) return 0.0f;
    if (gate_ > 0 && --gate_ == 0) amp_.noteOff();
    currentHz_ = targetHz_ + (currentHz_ - targetHz_) * glideCoef_;
    vibratoPhase_ += vibratoInc_;
    if (vibratoPhase_ >= 1.0f) vibratoPhase_ -= 1.0f;
    vibratoDepth_ = std::min(1.0f, vibratoDepth_ + vibratoRamp_);
    // 0.006 of frequency is about a tenth of a semitone: a gentle singer's vibrato.
    const float hz = currentHz_ * (1.0f + 0.006f * vibratoDepth_ * fastSin(vibratoPhase_));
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
    if (tick_++ % kControlPeriod == 0)
      filter_.tune(cutoff_ + envHz_ * filterEnv_, 1.2f, sampleRate_);
    filter_.tick(raw);
    filterEnv_ *= filterCoef_;
    return filter_.lp * amp_.next() * velocity_;
  }

 private:
  static constexpr std::array<float, 3> kSpread = {0.993f, 1.0f, 1.0071f};
  std::array<Oscillator, 3> osc_{};
  Oscillator upper_;
  Svf filter_;
  Adsr amp_;
  float sampleRate_ = 44100.0f;
  int timbre_ = 0;
  float currentHz_ = 0.0f;
  float targetHz_ = 0.0f;
  float glideCoef_ = 0.0f;
  float velocity_ = 0.0f;
  float cutoff_ = 1000.0f;
  float envHz_ = 0.0f;
  float filterEnv_ = 0.0f;
  float filterCoef_ = 0.0f;
  float octave_ = 0.0f;
  float vibratoPhase_ = 0.0f;
  float vibratoInc_ = 0.0f;
  float vibratoDepth_ = 0.0f;
  float vibratoRamp_ = 0.0f;
  int gate_ = 0;
  unsigned tick_ = 0;
};

// Short plucked arpeggio note: square and saw through a snapping low-pass.
class ArpVoice {
 public:
  void configure(float sampleRate) {
    sampleRate_ = sampleRate;
    ampCoef_ = decayCoef(0.13f, sampleRate);
    filterCoef_ = decayCoef(0.05f, sampleRate);
  }
  void noteOn(int midi, float velocity, float cutoffHz) {
    osc_.setFrequency(midiToHz(static_cast<float>(midi)), sampleRate_);
    amp_ = velocity;
    filterEnv_ = 1.0f;
    cutoff_ = cutoffHz;
    tick_ = 0;
  }
  float next() {
    if (amp_ < kSilent) return 0.0f;
    const float raw = 0.6f * osc_.square() + 0.4f * osc_.saw();
    osc_.advance();
    if (tick_++ % kControlPeriod == 0)
      filter_.tune(cutoff_ * (1.0f + 2.5f * filterEnv_), 1.0f, sampleRate_);
    filter_.tick(raw);
    filterEnv_ *= filterCoef_;
    const float out = filter_.lp * amp_;
    amp_ *= ampCoef_;
    return out;
  }

 private:
  Oscillator osc_;
  Svf filter_;
  float sampleRate_ = 44100.0f;
  float amp_ = 0.0f;
  float cutoff_ = 1000.0f;
  float filterEnv_ = 0.0f;
  float ampCoef_ = 0.0f;
  float filterCoef_ = 0.0f;
  unsigned tick_ = 0;
};

// Feedback comb with a damped loop, the body of the reverb.
class Comb {
 public:
  void resize(std::size_t length) { buffer_.assign(std::max<std::size_t>(length, 1), 0.0f); }
  // Adds the comb's output for n samples of `in` to `out`.
  void addBlock(const float* in, float* out, std::size_t n) {
    float* data = buffer_.data();
    const std::size_t size = buffer_.size();
    std::size_t pos = pos_;
    float damp = damp_;
    for (std::size_t j = 0; j < n; ++j) {
      const float delayed = data[pos];
      damp = delayed * 0.7f + damp * 0.3f;
      // The tiny offset keeps the loop out of denormal range during silence.
      data[pos] = in[j] + damp * 0.82f + 1e-18f;
      if (++pos == size) pos = 0;
      out[j] += delayed;
    }
    pos_ = pos;
    damp_ = damp;
  }

 private:
  std::vector<float> buffer_ = std::vector<float>(1, 0.0f);
  std::size_t pos_ = 0;
  float damp_ = 0.0f;
};

// Schroeder all-pass: smears the combs' echoes into a smooth tail.
class AllPass {
 public:
  void resize(std::size_t length) { buffer_.assign(std::max<std::size_t>(length, 1), 0.0f); }
  // Filters n samples in place.
  void processBlock(float* io, std::size_t n) {
    float* data = buffer_.data();
    const std::size_t size = buffer_.size();
    std::size_t pos = pos_;
    for (std::size_t j = 0; j < n; ++j) {
      const float delayed = data[pos];
      data[pos] = io[j] + delayed * 0.5f;
      if (++pos == size) pos = 0;
      io[j] = delayed - io[j];
    }
    pos_ = pos;
  }

 private:
  std::vector<float> buffer_ = std::vector<float>(1, 0.0f);
  std::size_t pos_ = 0;
};

// Small stereo room: four damped combs shared by both sides, then two all-passes of
// different lengths per side to spread it. Mono in, stereo out.
class Reverb {
 public:
  void configure(float sampleRate) {
    const float scale = sampleRate / 44100.0f;
    constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
    constexpr std::array<int, 2> kAllPasses = {556, 441};
    constexpr int kStereoSpread = 37;
    for (std::size_t i = 0; i < 4; ++i) {
      combs_[i].resize(static_cast<std::size_t>(kCombs[i] * scale));
    }
    for (std::size_t i = 0; i < 2; ++i) {
      allL_[i].resize(static_cast<std::size_t>(kAllPasses[i] * scale));
      allR_[i].resize(static_cast<std::size_t>((kAllPasses[i] + kStereoSpread) * scale));
    }
  }
  // Reverberates n samples of `in` into `left` and `right` (overwritten).
  void processBlock(const float* in, float* left, float* right, std::size_t n) {
    std::fill(left, left + n, 0.0f);
    for (auto& comb : combs_) comb.addBlock(in, left, n);
    std::copy(left, left + n, right);
    for (auto& pass : allL_) pass.processBlock(left, n);
    for (auto& pass : allR_) pass.processBlock(right, n);
  }

 private:
  std::array<Comb, 4> combs_;
  std::array<AllPass, 2> allL_;
  std::array<AllPass, 2> allR_;
};

// Ping-pong echo: each repeat swaps sides and comes back darker and quieter.
class PingPong {
 public:
  void configure(std::size_t delaySamples, float feedback) {
    const std::size_t length = std::max<std::size_t>(delaySamples, 1);
    left_.assign(length, 0.0f);
    right_.assign(length, 0.0f);
    pos_ = 0;
    feedback_ = feedback;
  }
  // Echoes n samples of `in` into `outLeft` and `outRight` (overwritten).
  void processBlock(const float* in, float* outLeft, float* outRight, std::size_t n) {
    float* l = left_.data();
    float* r = right_.data();
    const std::size_t size = left_.size();
    std::size_t pos = pos_;
    float toneL = toneL_;
    float toneR = toneR_;
    for (std::size_t j = 0; j < n; ++j) {
      const float delayedL = l[pos];
      const float delayedR = r[pos];
      toneL += 0.45f * (delayedR - toneL);
      toneR += 0.45f * (delayedL - toneR);
      l[pos] = in[j] + toneL * feedback_ + 1e-18f;
      r[pos] = toneR * feedback_ + 1e-18f;
      if (++pos == size) pos = 0;
      outLeft[j] = delayedL;
      outRight[j] = delayedR;
    }
    pos_ = pos;
    toneL_ = toneL;
    toneR_ = toneR;
  }

 private:
  std::vector<float> left_ = std::vector<float>(1, 0.0f);
  std::vector<float> right_ = std::vector<float>(1, 0.0f);
  std::size_t pos_ = 0;
  float feedback_ = 0.3f;
  float toneL_ = 0.0f;
  float toneR_ = 0.0f;
};

}  // namespace content::synth
