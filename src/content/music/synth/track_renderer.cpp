/*
 * Renders a whole track offline into interleaved stereo floats. The constructor lays out sections
 * and bars, then render walks the 16th steps: the arrangement triggers notes on the shared band
 * and returns mix levels, the ramps glide to those levels, and the step's samples are rendered in
 * short blocks. Each block sums the instruments, adds reverb and echo, and passes through a master
 * stage of DC removal, loudness gain, limiter and clipper. Voices, effects and master state carry
 * over between blocks, so blocks must be rendered in time order.
 */
#include "content/music/synth/track_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/music/song_plan.h"
#include "content/music/synth/arrangement.h"
#include "content/music/synth/band.h"
#include "content/music/synth/drum_voices.h"
#include "content/music/synth/pad_voice.h"
#include "content/music/synth/ping_pong.h"
#include "content/music/synth/reverb.h"
#include "content/music/synth/svf.h"
#include "content/music/synth/synth_math.h"
#include "content/music/synth/synth_random.h"

namespace content::synth {
namespace {

constexpr float kMaxGain = 4.0f;           // the master never lifts the raw mix more than this
constexpr float kLimiterKnee = 0.7f;       // the clipper is transparent below this level
constexpr float kLimiterCeiling = 0.985f;  // and never quite reaches this one
constexpr float kPeakThreshold = 1.0f;     // the peak limiter holds the clipper's input near this

// Soft clipper: linear below the knee, then bends toward the ceiling without ever reaching it,
// so even an overshoot never produces flat (hard-clipped) tops.
float softClip(float x) {
  const float magnitude = std::fabs(x);
  if (magnitude <= kLimiterKnee) return x;
  const float range = kLimiterCeiling - kLimiterKnee;
  // The curve leaves the knee with slope 1, so there is no corner. An input of 1.0 gives over =
  // 1.053 and comes out near 0.846.
  const float over = (magnitude - kLimiterKnee) / range;
  const float limited = kLimiterKnee + range * over / (1.0f + over);
  return x < 0.0f ? -limited : limited;
}

class TrackRenderer {
 public:
  TrackRenderer(const TrackSettings& track, int sampleRate)
      : track_(track),
        sampleRate_(static_cast<float>(sampleRate)),
        sections_(layoutSections(track)),
        bars_(planBars(track, sections_)),
        noise_(static_cast<std::uint32_t>(mixSeed(track.seed) >> 32) | 1u),
        samplesPerStep_(static_cast<double>(sampleRate) * 15.0 / track.bpm),
        frames_(static_cast<std::size_t>(
            std::llround(static_cast<double>(track.seconds) * sampleRate))),
        band_(track, sampleRate_),
        arrangement_(track_, bars_, samplesPerStep_, band_) {
    const float sr = sampleRate_;
    reverb_.configure(sr);
    // Dotted-eighth echo: three 16ths.
    delay_.configure(static_cast<std::size_t>(samplesPerStep_ * 3.0), 0.38f);
    duckCoef_ = decayCoef(0.09f, sr);
    // One minus a decay coefficient is the share of the remaining distance a follower covers per
    // sample. For 0.12 s at 44100 Hz that is about 0.00019.
    envAttack_ = 1.0f - decayCoef(0.12f, sr);
    envRelease_ = 1.0f - decayCoef(0.6f, sr);
    gainSmooth_ = 1.0f - decayCoef(0.01f, sr);
    limitAttack_ = 1.0f - decayCoef(0.0008f, sr);
    limitRelease_ = 1.0f - decayCoef(0.08f, sr);
    // The time constant 1 / (2 pi * 25) s, about 6.4 ms, puts the corner of the DC-removing
    // high-pass near 25 Hz.
    dcCoef_ = decayCoef(1.0f / (kTwoPiD * 25.0), sr);
  }

  // Meant to run once per renderer, since voices, filters and gains keep their state afterwards. A
  // null progress pointer turns reporting off.
  std::vector<float> render(std::atomic<float>* progress) {
    std::vector<float> out(frames_ * 2, 0.0f);
    const int totalSteps = static_cast<int>(bars_.size()) * kStepsPerBar;
    // Step positions are clamped to the track length, so steps planned past the end become empty
    // spans and nothing is written outside the buffer.
    const std::size_t bodyEnd = std::min(stepStart(totalSteps), frames_);
    for (int step = 0; step < totalSteps; ++step) {
      const std::size_t begin = std::min(stepStart(step), frames_);
      const std::size_t end = std::min(stepStart(step + 1), frames_);
      // Notes are triggered before the span is rendered, so they sound from its first sample. The
      // ramps then start from wherever the previous step left them.
      mix_ = arrangement_.playStep(step);
      aimRamps(mix_, end - begin);
      renderSpan(begin, end, out.data(), frames_);
      if (progress != nullptr && step % kStepsPerBar == kStepsPerBar - 1) {
        // The last step reports 0.99, which leaves 1.0 to mean that the tail is finished too.
        progress->store(static_cast<float>(step + 1) / static_cast<float>(totalSteps) * 0.99f,
                        std::memory_order_relaxed);
      }
    }
    // Tail: every note lets go, the echoes ring out under a fade that ends in silence.
    for (auto& voice : band_.pads) voice.noteOff();
    fadeStart_ = bodyEnd;
    // The last step's slopes would otherwise keep running and carry the levels past their targets.
    holdRamps();
    renderSpan(bodyEnd, frames_, out.data(), frames_);
    if (progress != nullptr) progress->store(1.0f, std::memory_order_relaxed);
    return out;
  }

 private:
  static constexpr double kTwoPiD = glm::two_pi<double>();

  // First sample of a 16th step; odd steps are pushed late by the swing.
  std::size_t stepStart(int step) const {
    // With 5512.5 samples per step and a swing of 0.2, step 1 starts at 6615 instead of 5513,
    // while step 2 stays at 11025. The even step grows by what the odd one loses.
    const double swing = (step % 2 == 1) ? track_.swing : 0.0;
    return static_cast<std::size_t>(std::llround((step + swing) * samplesPerStep_));
  }

  // Linear glide of a mix level across one step: no zipper noise when a step changes it.
  struct Ramp {
    float value = 0.0f;
    float inc = 0.0f;
    // From 0.2 to 0.6 over 4 samples, next returns 0.2, 0.3, 0.4 and 0.5, and value then stands at
    // 0.6 for the following step. An empty span has no samples to glide over, so the level jumps.
    void aim(float to, std::size_t samples) {
      inc = samples > 0 ? (to - value) / static_cast<float>(samples) : 0.0f;
      if (samples == 0) value = to;
    }
    float next() {
      const float v = value;
      value += inc;
      return v;
    }
  };

  // A ramp reaches its target only if it advances once for each rendered sample, so a loop that
  // skips its instrument still has to move the ramp.
  void aimRamps(const StepMix& mix, std::size_t samples) {
    target_.aim(mix.target, samples);
    padLevel_.aim(mix.padLevel, samples);
    padCutoff_.aim(mix.padCutoff, samples);
    arpLevel_.aim(mix.arpLevel, samples);
    leadLevel_.aim(mix.leadLevel, samples);
    reverbReturn_.aim(mix.reverbReturn, samples);
    riserLevel_.aim(mix.riserLevel, samples);
    riserCutoff_.aim(mix.riserCutoff, samples);
  }

  void holdRamps() {
    for (Ramp* ramp : {&target_, &padLevel_, &padCutoff_, &arpLevel_, &leadLevel_, &reverbReturn_,
                       &riserLevel_, &riserCutoff_}) {
      ramp->inc = 0.0f;
    }
  }

  // Splitting keeps n within kBlock, the size of one scratch buffer. A span of 6615 samples
  // becomes 25 full blocks and one of 215.
  void renderSpan(std::size_t begin, std::size_t end, float* out, std::size_t frames) {
    for (std::size_t block = begin; block < end; block += kBlock) {
      renderBlock(block, std::min(end, block + kBlock) - block, out, frames);
    }
  }

  // One block, instrument by instrument: each loop keeps one voice's state in registers,
  // which is what makes a whole track render in about a second.
  void renderBlock(std::size_t first, std::size_t n, float* out, std::size_t frames) {
    // The scratch buffers still hold the previous block. The first loop to use a buffer assigns it
    // and later loops add to it, so the order of the instrument loops matters.
    float* duck = scratch(kDuck);
    float* drums = scratch(kDrums);
    float* reverbSend = scratch(kReverbSend);
    float* echoSend = scratch(kEchoSend);
    float* left = scratch(kLeft);
    float* right = scratch(kRight);
    float* padL = scratch(kPadL);
    float* padR = scratch(kPadR);
    float* wetL = scratch(kWetL);
    float* wetR = scratch(kWetR);

    // Each loop works on a local copy of one voice: the copy cannot alias the float buffers,
    // so its state stays in registers for the whole block.
    {
      // The decaying duck level is written out per sample so that the bass, pads, arpeggio and
      // reverb return all dip on the same curve.
      float duckLevel = band_.duck;
      for (std::size_t j = 0; j < n; ++j) {
        duck[j] = duckLevel;
        duckLevel *= duckCoef_;
      }
      band_.duck = duckLevel;
    }
    // One noise stream feeds the kick, snare, crash, hat and riser in turn, and silent voices draw
    // nothing from it. Reordering the loops or changing kBlock therefore changes the noise each
    // voice gets.
    Noise noise = noise_;
    {
      Kick kick = band_.kick;
      Impact impact = band_.impact;
      for (std::size_t j = 0; j < n; ++j) drums[j] = 0.6f * kick.next(noise) + 0.6f * impact.next();
      band_.kick = kick;
      band_.impact = impact;
    }
    {
      Snare snare = band_.snare;
      for (std::size_t j = 0; j < n; ++j) {
        const float hit = snare.next(noise);
        drums[j] += 0.45f * hit;
        reverbSend[j] = 0.45f * hit;
      }
      band_.snare = snare;
    }
    {
      HiHat hat = band_.hat;
      Crash crash = band_.crash;
      for (std::size_t j = 0; j < n; ++j) {
        float crashL = 0.0f;
        float crashR = 0.0f;
        crash.next(noise, crashL, crashR);
        const float hit = 0.35f * hat.next(noise);
        // The hat is slightly louder on the right, which places it a little off center.
        left[j] = drums[j] + 0.85f * hit + 0.18f * crashL;
        right[j] = drums[j] + hit + 0.18f * crashR;
      }
      band_.hat = hat;
      band_.crash = crash;
    }
    {
      Bass bass = band_.bass;
      for (std::size_t j = 0; j < n; ++j) {
        // At the kick, duck is 1 and the bass falls to 0.4 of its level. After 0.09 s duck is
        // about 0.37 and the bass is back to about 0.78.
        const float sample = 0.8f * bass.next() * (1.0f - 0.6f * duck[j]);
        left[j] += sample;
        right[j] += sample;
      }
      band_.bass = bass;
    }
    std::fill(padL, padL + n, 0.0f);
    std::fill(padR, padR + n, 0.0f);
    for (auto& voice : band_.pads) {
      if (!voice.active()) continue;
      PadVoice local = voice;
      for (std::size_t j = 0; j < n; ++j) local.next(padL[j], padR[j]);
      voice = local;
    }
    {
      Svf filterL = padFilterL_;
      Svf filterR = padFilterR_;
      Ramp cutoff = padCutoff_;
      Ramp level = padLevel_;
      // The retune counter lives across blocks, so a short block does not disturb the spacing of
      // eight samples.
      unsigned tick = controlTick_;
      for (std::size_t j = 0; j < n; ++j) {
        // The cutoff ramp advances on every sample although the filters read it only on every
        // eighth.
        const float hz = cutoff.next();
        if ((tick++ % kControlPeriod) == 0) {
          filterL.tune(hz, 1.3f, sampleRate_);
          filterR.tune(hz, 1.3f, sampleRate_);
        }
        filterL.tick(padL[j]);
        filterR.tick(padR[j]);
        const float gain = level.next() * (1.0f - 0.35f * duck[j]);
        const float l = filterL.lp * gain;
        const float r = filterR.lp * gain;
        left[j] += l;
        right[j] += r;
        reverbSend[j] += l + r;
      }
      padFilterL_ = filterL;
      padFilterR_ = filterR;
      padCutoff_ = cutoff;
      padLevel_ = level;
      controlTick_ = tick;
    }
    {
      ArpVoice arp = band_.arp;
      Ramp level = arpLevel_;
      // The two gains add up to 2: a pan of 0 gives 1 and 1, a pan of -1 gives 2 and 0.
      const float panL = 1.0f - band_.arpPan;
      const float panR = 1.0f + band_.arpPan;
      for (std::size_t j = 0; j < n; ++j) {
        const float sample = arp.next() * level.next() * 0.45f * (1.0f - 0.35f * duck[j]);
        left[j] += sample * panL;
        right[j] += sample * panR;
        reverbSend[j] += sample;
        // This assignment clears the previous block's echo send, so it has to run before the lead
        // adds its share.
        echoSend[j] = 0.25f * sample;
      }
      band_.arp = arp;
      arpLevel_ = level;
    }
    {
      Lead lead = band_.lead;
      Ramp level = leadLevel_;
      for (std::size_t j = 0; j < n; ++j) {
        const float sample = lead.next() * level.next() * 0.42f;
        left[j] += sample;
        right[j] += sample;
        reverbSend[j] += sample;
        echoSend[j] += 0.3f * sample;
      }
      band_.lead = lead;
      leadLevel_ = level;
    }
    // The slope test lets a riser begin from level 0, where the level test alone would skip its
    // first block.
    if (riserLevel_.value > 1e-4f || riserLevel_.inc > 0.0f) {
      Svf filter = riserFilter_;
      for (std::size_t j = 0; j < n; ++j) {
        const float hz = riserCutoff_.next();
        if (j % kControlPeriod == 0) filter.tune(hz, 0.5f, sampleRate_);
        filter.tick(noise.next());
        const float sample = filter.bp * riserLevel_.next() * 0.35f;
        left[j] += sample;
        right[j] += sample;
      }
      riserFilter_ = filter;
    } else {
      // Moves both ramps as far as n calls of next would, so a skipped block leaves them on
      // course.
      riserCutoff_.value += riserCutoff_.inc * static_cast<float>(n);
      riserLevel_.value += riserLevel_.inc * static_cast<float>(n);
    }
    noise_ = noise;

    for (std::size_t j = 0; j < n; ++j) reverbSend[j] *= 0.25f;
    reverb_.processBlock(reverbSend, wetL, wetR, n);
    {
      Ramp wet = reverbReturn_;
      for (std::size_t j = 0; j < n; ++j) {
        const float amount = wet.next() * (1.0f - 0.3f * duck[j]);
        left[j] += wetL[j] * amount;
        right[j] += wetR[j] * amount;
      }
      reverbReturn_ = wet;
    }
    // The echo overwrites the wet buffers, so the reverb must already be mixed in by now.
    delay_.processBlock(echoSend, wetL, wetR, n);
    for (std::size_t j = 0; j < n; ++j) {
      left[j] += 0.5f * wetL[j];
      right[j] += 0.5f * wetR[j];
    }

    // Before the tail begins, fadeStart_ lies beyond every frame, which makes this length 0 and
    // keeps the fade at 1.
    const float tailLength = static_cast<float>(frames - std::min(fadeStart_, frames));
    float dcL = dcL_;
    float dcR = dcR_;
    float dcInL = dcInL_;
    float dcInR = dcInR_;
    float envelope = envelope_;
    float gain = gain_;
    float wantedGain = wantedGain_;
    float limit = limit_;
    Ramp target = target_;
    for (std::size_t j = 0; j < n; ++j) {
      // Remove sub-audio drift so the limiter works on the music, not on an offset.
      dcL = left[j] + dcCoef_ * dcL - dcInL;
      // Keeping the raw input lets the next sample subtract it: a constant offset cancels out and
      // what is left of it decays by dcCoef_. It must be stored after dcL has used the old value.
      dcInL = left[j];
      dcR = right[j] + dcCoef_ * dcR - dcInR;
      dcInR = right[j];

      // Loudness control: a level follower (fast to rise, slow to fall) steers the gain so
      // each section sits at its planned level, then the limiter rounds off the peaks.
      const float power = 0.5f * (dcL * dcL + dcR * dcR);
      // The envelope follows power, so its square root below is an RMS level comparable with the
      // target.
      envelope += (power > envelope ? envAttack_ : envRelease_) * (power - envelope);
      const float aim = target.next();
      if (j % kControlPeriod == 0) {
        // An envelope of 0.04 is an RMS of 0.2, so a target of 0.3 asks for a gain of 1.5. At
        // 0.0004 the ratio would be 15 and the cap holds it to 4. The small term avoids dividing
        // by zero in silence.
        wantedGain = std::min(kMaxGain, aim / std::sqrt(envelope + 1e-12f));
      }
      gain += gainSmooth_ * (wantedGain - gain);
      const std::size_t i = first + j;
      float fade = 1.0f;
      if (i >= fadeStart_ && tailLength > 0.0f) {
        // The fade falls in a straight line from 1 at the first tail frame to 1 / tailLength at
        // the last.
        fade = static_cast<float>(frames - i) / tailLength;
      }
      const float outL = dcL * gain * fade;
      const float outR = dcR * gain * fade;
      // Peak limiter: quick to duck, slow to recover, so kick transients do not hit the clipper
      // hard.
      const float peak = std::max(std::fabs(outL), std::fabs(outR));
      // A peak of 1.25 allows 0.8. The limiter approaches that over about 0.8 ms rather than at
      // once, so the start of a sudden peak still gets through and is left to softClip. Both
      // channels share one factor, which keeps the stereo balance.
      const float allowed = peak > kPeakThreshold ? kPeakThreshold / peak : 1.0f;
      limit += (allowed < limit ? limitAttack_ : limitRelease_) * (allowed - limit);
      out[2 * i] = softClip(outL * limit);
      out[2 * i + 1] = softClip(outR * limit);
    }
    limit_ = limit;
    dcL_ = dcL;
    dcR_ = dcR;
    dcInL_ = dcInL;
    dcInR_ = dcInR;
    envelope_ = envelope;
    gain_ = gain;
    wantedGain_ = wantedGain;
    target_ = target;
  }

  enum Scratch : std::size_t {
    kDuck,
    kDrums,
    kReverbSend,
    kEchoSend,
    kLeft,
    kRight,
    kPadL,
    kPadR,
    kWetL,
    kWetR,
    // Must stay last: its value is the number of buffers that scratch_ is sized for.
    kScratchCount
  };
  static constexpr std::size_t kBlock = 256;
  float* scratch(Scratch which) { return scratch_.data() + which * kBlock; }

  // Members are initialized in declaration order. The bars need the sections, and the arrangement
  // takes references to track_, bars_ and band_, so those must come before it. A copied renderer
  // would hold an arrangement still tied to the original's members.
  TrackSettings track_;
  float sampleRate_;
  std::vector<SynthSection> sections_;
  std::vector<BarInfo> bars_;
  Noise noise_;
  // A 16th lasts 15 / bpm seconds, which is 5512.5 samples at 120 bpm and 44100 Hz. The fraction
  // is kept so that rounding does not add up over the track.
  double samplesPerStep_;
  std::size_t frames_;
  // The largest possible index, so no frame counts as part of the tail until render sets the real
  // start.
  std::size_t fadeStart_ = static_cast<std::size_t>(-1);
  StepMix mix_;

  Band band_;
  Arrangement arrangement_;
  Svf padFilterL_;
  Svf padFilterR_;
  Svf riserFilter_;
  Reverb reverb_;
  PingPong delay_;

  unsigned controlTick_ = 0;
  float duckCoef_ = 0.0f;
  Ramp target_;
  Ramp padLevel_;
  Ramp padCutoff_{800.0f, 0.0f};
  Ramp arpLevel_;
  Ramp leadLevel_;
  Ramp reverbReturn_{0.4f, 0.0f};
  Ramp riserLevel_;
  Ramp riserCutoff_{400.0f, 0.0f};
  std::vector<float> scratch_ = std::vector<float>(kScratchCount * kBlock, 0.0f);
  float envelope_ = 0.0f;
  float envAttack_ = 0.0f;
  float envRelease_ = 0.0f;
  // Starting from 0, the gain eases in through gainSmooth_ with a 10 ms time constant instead of
  // opening at full level.
  float gain_ = 0.0f;
  float wantedGain_ = 0.0f;
  float limit_ = 1.0f;
  float limitAttack_ = 0.0f;
  float limitRelease_ = 0.0f;
  float gainSmooth_ = 0.0f;
  float dcCoef_ = 0.0f;
  float dcL_ = 0.0f;
  float dcR_ = 0.0f;
  float dcInL_ = 0.0f;
  float dcInR_ = 0.0f;
};

}  // namespace

// Blocks until the track is done and returns two floats per frame, left first. It expects a bpm
// above zero, because the step length divides by it, and a length in seconds that is not negative,
// because that sizes the buffer.
std::vector<float> renderSanitizedTrack(const TrackSettings& track, int sampleRate,
                                        std::atomic<float>* progress) {
  TrackRenderer renderer(track, sampleRate);
  return renderer.render(progress);
}

}  // namespace content::synth
