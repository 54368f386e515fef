#include "content/music/synth/track_renderer.h"

#include <algorithm>
#include <cmath>

#include "content/music/song_plan.h"
#include "content/music/synth/arp_voice.h"
#include "content/music/synth/bass.h"
#include "content/music/synth/drum_voices.h"
#include "content/music/synth/lead.h"
#include "content/music/synth/pad_voice.h"
#include "content/music/synth/ping_pong.h"
#include "content/music/synth/reverb.h"
#include "content/music/synth/svf.h"
#include "content/music/synth/synth_math.h"
#include "content/music/synth/synth_random.h"

namespace content::synth {
namespace {

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// Levels for one 16th step, set by the arrangement and read by the sample loop.
struct StepMix {
  float target = 0.0f;  // per-channel RMS the master steers toward
  float padLevel = 0.0f;
  float padCutoff = 800.0f;
  float arpLevel = 0.0f;
  float leadLevel = 0.0f;
  float reverbReturn = 0.35f;
  float riserLevel = 0.0f;
  float riserCutoff = 400.0f;
};

constexpr int kPadVoices = 12;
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
  const float over = (magnitude - kLimiterKnee) / range;
  const float limited = kLimiterKnee + range * over / (1.0f + over);
  return x < 0.0f ? -limited : limited;
}

class TrackRenderer {
 public:
  TrackRenderer(const SynthTrackSpec& track, int sampleRate)
      : track_(track),
        sampleRate_(static_cast<float>(sampleRate)),
        sections_(layoutSections(track)),
        bars_(planBars(track, sections_)),
        noise_(static_cast<std::uint32_t>(mixSeed(track.seed) >> 32) | 1u),
        samplesPerStep_(static_cast<double>(sampleRate) * 15.0 / track.bpm),
        frames_(static_cast<std::size_t>(
            std::llround(static_cast<double>(track.seconds) * sampleRate))) {
    const float sr = sampleRate_;
    // Lower kick for the darker tracks, a touch higher for the bright ones.
    kick_.configure(sr, 46.0f + 8.0f * track.brightness);
    snare_.configure(sr, 170.0f + 40.0f * track.brightness, 0.45f);
    hat_.configure(sr);
    crash_.configure(sr);
    impact_.configure(sr);
    bass_.configure(sr);
    for (auto& voice : pads_) voice.configure(sr, 0.35f, 0.2f);
    lead_.configure(sr, static_cast<int>(track.leadTimbre));
    arp_.configure(sr);
    reverb_.configure(sr);
    // Dotted-eighth echo: three 16ths.
    delay_.configure(static_cast<std::size_t>(samplesPerStep_ * 3.0), 0.38f);
    duckCoef_ = decayCoef(0.09f, sr);
    envAttack_ = 1.0f - decayCoef(0.12f, sr);
    envRelease_ = 1.0f - decayCoef(0.6f, sr);
    gainSmooth_ = 1.0f - decayCoef(0.01f, sr);
    limitAttack_ = 1.0f - decayCoef(0.0008f, sr);
    limitRelease_ = 1.0f - decayCoef(0.08f, sr);
    dcCoef_ = decayCoef(1.0f / (kTwoPiD * 25.0), sr);
  }

  std::vector<float> render(std::atomic<float>* progress) {
    std::vector<float> out(frames_ * 2, 0.0f);
    const int totalSteps = static_cast<int>(bars_.size()) * kStepsPerBar;
    const std::size_t bodyEnd = std::min(stepStart(totalSteps), frames_);
    for (int step = 0; step < totalSteps; ++step) {
      const std::size_t begin = std::min(stepStart(step), frames_);
      const std::size_t end = std::min(stepStart(step + 1), frames_);
      onStep(step);
      aimRamps(mix_, end - begin);
      renderSpan(begin, end, out.data(), frames_);
      if (progress != nullptr && step % kStepsPerBar == kStepsPerBar - 1) {
        progress->store(static_cast<float>(step + 1) / static_cast<float>(totalSteps) * 0.99f,
                        std::memory_order_relaxed);
      }
    }
    // Tail: every note lets go, the echoes ring out under a fade that ends in silence.
    for (auto& voice : pads_) voice.noteOff();
    fadeStart_ = bodyEnd;
    holdRamps();
    renderSpan(bodyEnd, frames_, out.data(), frames_);
    if (progress != nullptr) progress->store(1.0f, std::memory_order_relaxed);
    return out;
  }

 private:
  static constexpr double kTwoPiD = 6.283185307179586;

  // First sample of a 16th step; odd steps are pushed late by the swing.
  std::size_t stepStart(int step) const {
    const double swing = (step % 2 == 1) ? track_.swing : 0.0;
    return static_cast<std::size_t>(std::llround((step + swing) * samplesPerStep_));
  }

  int gateSamples(double steps) const {
    return std::max(1, static_cast<int>(std::lround(steps * samplesPerStep_)));
  }

  void triggerKick(float velocity) {
    kick_.trigger(velocity);
    duck_ = 1.0f;
  }

  void playPadChord(const BarInfo& bar, float velocity) {
    for (auto& voice : pads_) {
      if (voice.active() && !voice.releasing()) voice.noteOff();
    }
    for (std::size_t i = 0; i < bar.padNotes.size(); ++i) {
      // Steal a silent voice, else the oldest releasing one (the quietest by now).
      PadVoice* chosen = nullptr;
      for (auto& voice : pads_) {
        if (!voice.active()) {
          chosen = &voice;
          break;
        }
      }
      if (chosen == nullptr) chosen = &pads_[nextSteal_++ % pads_.size()];
      const float noteVelocity = i == 0 ? velocity * 0.7f : velocity;
      const float detune = 6.0f + 5.0f * track_.brightness;
      chosen->noteOn(bar.padNotes[i], noteVelocity, detune, padRng_.uniform());
    }
  }

  void playBassPattern(const BarInfo& bar, int step, float velocity, float cutoff, float envHz) {
    const int root = bar.bassNote;
    switch (track_.bassStyle) {
      case SynthBassStyle::kOffbeat:
        if (step % 4 == 2) bass_.noteOn(root, velocity, gateSamples(1.5), cutoff, envHz);
        break;
      case SynthBassStyle::kRolling:
        if (step % 4 != 0) {
          const int note = (step % 8 == 7) ? root + 12 : root;
          bass_.noteOn(note, velocity * (step % 4 == 2 ? 1.0f : 0.8f), gateSamples(0.8), cutoff,
                       envHz);
        }
        break;
      case SynthBassStyle::kOctaves:
        if (step % 2 == 0) {
          const int note = (step % 4 == 0) ? root : root + 12;
          bass_.noteOn(note, velocity, gateSamples(1.6), cutoff, envHz);
        }
        break;
    }
  }

  void playHats(const BarInfo& bar, int step, float offbeatVelocity, bool openOffbeats,
                float ghostVelocity) {
    if (step % 4 == 2) {
      hat_.trigger(offbeatVelocity, openOffbeats);
    } else if (ghostVelocity > 0.0f && ((bar.ghostHats >> step) & 1u)) {
      hat_.trigger(ghostVelocity, false);
    }
  }

  void playLead(const BarInfo& bar, int step, float velocity, float cutoff, float envHz,
                bool octaveLayer) {
    // Sustained timbres hold each note into the next one, so the line glides legato; the
    // pluck lets go early and stays detached.
    const bool legato = track_.leadTimbre != SynthLeadTimbre::kPluck;
    for (const LeadNote& note : bar.lead) {
      if (note.step != step) continue;
      const double gate = legato ? note.length + 0.15 : note.length * 0.85;
      lead_.noteOn(note.midi, note.velocity * velocity, gateSamples(gate), cutoff, envHz,
                   octaveLayer);
    }
  }

  void playArp(const BarInfo& bar, int step, float cutoff) {
    const float accent = step % 4 == 0 ? 1.0f : 0.72f;
    arp_.noteOn(bar.arpNotes[static_cast<std::size_t>(step)], accent, cutoff);
    arpPan_ = (step % 2 == 0) ? -0.35f : 0.35f;
  }

  // The arrangement: what each section plays on each 16th.
  void onStep(int globalStep) {
    const BarInfo& bar = bars_[static_cast<std::size_t>(globalStep / kStepsPerBar)];
    const int step = globalStep % kStepsPerBar;
    const float sectionSteps = static_cast<float>(bar.sectionBars * kStepsPerBar);
    const float p = static_cast<float>(bar.barInSection * kStepsPerBar + step) / sectionSteps;
    const float bright = track_.brightness;
    const bool firstHalf = bar.barInSection * 2 < bar.sectionBars;
    const int barsLeft = bar.sectionBars - bar.barInSection;
    StepMix mix;

    switch (bar.kind) {
      case SynthSectionKind::kIntro: {
        // Starts from silence over the first bar, then stays low: pad, arp, later soft hats.
        const float barPos = static_cast<float>(step) / kStepsPerBar;
        mix.target = bar.barInSection == 0 ? lerp(0.012f, 0.05f, barPos) : lerp(0.05f, 0.065f, p);
        mix.padLevel = 0.9f;
        mix.padCutoff = lerp(450.0f, 1300.0f, p) * (0.8f + 0.4f * bright);
        mix.reverbReturn = 0.5f;
        if (step == 0) playPadChord(bar, 0.25f);
        if (bar.barInSection >= 2 || bar.sectionBars < 4) {
          mix.arpLevel = lerp(0.5f, 0.8f, p);
          playArp(bar, step, lerp(700.0f, 1500.0f, p));
        }
        if (!firstHalf) playHats(bar, step, 0.3f, false, 0.0f);
        break;
      }
      case SynthSectionKind::kBuild: {
        // Drums in, filters opening, a snare roll and a noise riser into the drop.
        mix.target = 0.13f + 0.3f * std::pow(p, 1.5f);
        mix.padLevel = 0.75f;
        mix.padCutoff = lerp(900.0f, 3500.0f, p) * (0.8f + 0.4f * bright);
        mix.arpLevel = 0.7f;
        mix.reverbReturn = 0.4f;
        if (step == 0) playPadChord(bar, 0.25f);
        playArp(bar, step, lerp(1000.0f, 4000.0f, p));
        const bool lastHalfBar = barsLeft == 1 && step >= 8;
        if (step % 4 == 0 && !lastHalfBar) triggerKick(0.9f);
        const int rollBars = std::min(4, std::max(1, bar.sectionBars / 2));
        if (barsLeft <= rollBars) {
          const int interval = barsLeft >= 4 ? 4 : (barsLeft == 3 ? 2 : 1);
          const float rollPos = static_cast<float>((rollBars - barsLeft) * kStepsPerBar + step) /
                                static_cast<float>(rollBars * kStepsPerBar);
          if (step % interval == 0) snare_.trigger(0.3f + 0.65f * rollPos);
          mix.riserLevel = rollPos * rollPos;
          mix.riserCutoff = 400.0f * std::pow(20.0f, rollPos);
        } else if (bar.barInSection >= 2 && (step == 4 || step == 12)) {
          snare_.trigger(0.7f);
        }
        playHats(bar, step, 0.5f, false, firstHalf ? 0.0f : 0.25f);
        if (bar.barInSection >= 2 || bar.sectionBars < 4) {
          playBassPattern(bar, step, 0.75f, lerp(120.0f, 250.0f + 400.0f * bright, p),
                          lerp(200.0f, 900.0f, p));
        }
        break;
      }
      case SynthSectionKind::kDrop: {
        // Everything at once: four-to-the-floor, full bass, the theme on the lead.
        const bool second = bar.kindOrdinal > 0;
        mix.target = second ? 0.64f : 0.6f;
        mix.padLevel = 0.65f;
        mix.padCutoff = 3000.0f + 3000.0f * bright;
        mix.leadLevel = 1.0f;
        mix.arpLevel = second ? 0.45f : 0.0f;
        mix.reverbReturn = 0.3f;
        if (step == 0) {
          playPadChord(bar, 0.25f);
          if (bar.barInSection % 8 == 0) crash_.trigger(0.6f);
          if (bar.barInSection == 0) impact_.trigger(0.9f);
        }
        if (step % 4 == 0) triggerKick(1.0f);
        if (step == 4 || step == 12) snare_.trigger(1.0f);
        switch (bar.fill) {
          case 1:
            if (step == 13 || step == 14 || step == 15) snare_.trigger(0.45f + 0.15f * (step - 12));
            break;
          case 2:
            if (step >= 8 && step != 12) snare_.trigger(0.35f + 0.08f * (step - 8));
            break;
          case 3:
            if (step == 11 || step == 14) snare_.trigger(0.7f);
            if (step == 14) triggerKick(0.8f);
            break;
          default:
            break;
        }
        playHats(bar, step, 0.65f, !firstHalf, 0.3f);
        playBassPattern(bar, step, 1.0f, 250.0f + 500.0f * bright, 900.0f + 1500.0f * bright);
        playLead(bar, step, 1.0f, 1500.0f + 2500.0f * bright, 2500.0f, second);
        if (second) playArp(bar, step, 2500.0f);
        break;
      }
      case SynthSectionKind::kBreakdown: {
        // The drums step out; pad and a softened theme carry on over a held sub note.
        mix.target = lerp(0.085f, 0.11f, p);
        mix.padLevel = 1.0f;
        mix.padCutoff = 1600.0f + 800.0f * bright;
        mix.leadLevel = 0.6f;
        mix.arpLevel = firstHalf ? 0.0f : 0.55f;
        mix.reverbReturn = 0.6f;
        if (step == 0) {
          playPadChord(bar, 0.28f);
          if (bar.barInSection == 0) crash_.trigger(0.35f);
          bass_.noteOn(bar.bassNote, 0.55f, gateSamples(15.0), 160.0f, 60.0f);
        }
        playLead(bar, step, 0.7f, 900.0f + 600.0f * bright, 700.0f, false);
        if (!firstHalf) playArp(bar, step, lerp(900.0f, 2000.0f, p));
        if (barsLeft <= 2) playHats(bar, step, 0.3f, false, 0.0f);
        break;
      }
      case SynthSectionKind::kOutro: {
        // Drums and bass leave halfway; the pad closes down and ends on the tonic.
        mix.target = lerp(0.22f, 0.035f, p);
        mix.padLevel = 0.85f;
        mix.padCutoff = lerp(2500.0f, 600.0f, p);
        mix.arpLevel = lerp(0.6f, 0.0f, p);
        mix.reverbReturn = 0.5f;
        if (step == 0) {
          playPadChord(bar, 0.25f);
          if (bar.barInSection == 0) crash_.trigger(0.45f);
        }
        if (firstHalf) {
          if (step % 4 == 0) triggerKick(0.9f);
          if (step == 4 || step == 12) snare_.trigger(0.75f);
          playBassPattern(bar, step, 0.85f, 200.0f + 300.0f * bright, 600.0f);
        }
        if (barsLeft > 1) playHats(bar, step, lerp(0.55f, 0.2f, p), false, 0.0f);
        if (!bar.lastOfSong) playArp(bar, step, lerp(2000.0f, 500.0f, p));
        break;
      }
    }
    mix_ = mix;
  }

  // Linear glide of a mix level across one step: no zipper noise when a step changes it.
  struct Ramp {
    float value = 0.0f;
    float inc = 0.0f;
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

  void renderSpan(std::size_t begin, std::size_t end, float* out, std::size_t frames) {
    for (std::size_t block = begin; block < end; block += kBlock) {
      renderBlock(block, std::min(end, block + kBlock) - block, out, frames);
    }
  }

  // One block, instrument by instrument: each loop keeps one voice's state in registers,
  // which is what makes a whole track render in about a second.
  void renderBlock(std::size_t first, std::size_t n, float* out, std::size_t frames) {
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
      float duckLevel = duck_;
      for (std::size_t j = 0; j < n; ++j) {
        duck[j] = duckLevel;
        duckLevel *= duckCoef_;
      }
      duck_ = duckLevel;
    }
    Noise noise = noise_;
    {
      Kick kick = kick_;
      Impact impact = impact_;
      for (std::size_t j = 0; j < n; ++j) drums[j] = 0.6f * kick.next(noise) + 0.6f * impact.next();
      kick_ = kick;
      impact_ = impact;
    }
    {
      Snare snare = snare_;
      for (std::size_t j = 0; j < n; ++j) {
        const float hit = snare.next(noise);
        drums[j] += 0.45f * hit;
        reverbSend[j] = 0.45f * hit;
      }
      snare_ = snare;
    }
    {
      HiHat hat = hat_;
      Crash crash = crash_;
      for (std::size_t j = 0; j < n; ++j) {
        float crashL = 0.0f;
        float crashR = 0.0f;
        crash.next(noise, crashL, crashR);
        const float hit = 0.35f * hat.next(noise);
        left[j] = drums[j] + 0.85f * hit + 0.18f * crashL;
        right[j] = drums[j] + hit + 0.18f * crashR;
      }
      hat_ = hat;
      crash_ = crash;
    }
    {
      Bass bass = bass_;
      for (std::size_t j = 0; j < n; ++j) {
        const float sample = 0.8f * bass.next() * (1.0f - 0.6f * duck[j]);
        left[j] += sample;
        right[j] += sample;
      }
      bass_ = bass;
    }
    std::fill(padL, padL + n, 0.0f);
    std::fill(padR, padR + n, 0.0f);
    for (auto& voice : pads_) {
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
      unsigned tick = controlTick_;
      for (std::size_t j = 0; j < n; ++j) {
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
      ArpVoice arp = arp_;
      Ramp level = arpLevel_;
      const float panL = 1.0f - arpPan_;
      const float panR = 1.0f + arpPan_;
      for (std::size_t j = 0; j < n; ++j) {
        const float sample = arp.next() * level.next() * 0.45f * (1.0f - 0.35f * duck[j]);
        left[j] += sample * panL;
        right[j] += sample * panR;
        reverbSend[j] += sample;
        echoSend[j] = 0.25f * sample;
      }
      arp_ = arp;
      arpLevel_ = level;
    }
    {
      Lead lead = lead_;
      Ramp level = leadLevel_;
      for (std::size_t j = 0; j < n; ++j) {
        const float sample = lead.next() * level.next() * 0.42f;
        left[j] += sample;
        right[j] += sample;
        reverbSend[j] += sample;
        echoSend[j] += 0.3f * sample;
      }
      lead_ = lead;
      leadLevel_ = level;
    }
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
    delay_.processBlock(echoSend, wetL, wetR, n);
    for (std::size_t j = 0; j < n; ++j) {
      left[j] += 0.5f * wetL[j];
      right[j] += 0.5f * wetR[j];
    }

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
      dcInL = left[j];
      dcR = right[j] + dcCoef_ * dcR - dcInR;
      dcInR = right[j];

      // Loudness control: a level follower (fast to rise, slow to fall) steers the gain so
      // each section sits at its planned level, then the limiter rounds off the peaks.
      const float power = 0.5f * (dcL * dcL + dcR * dcR);
      envelope += (power > envelope ? envAttack_ : envRelease_) * (power - envelope);
      const float aim = target.next();
      if (j % kControlPeriod == 0) {
        wantedGain = std::min(kMaxGain, aim / std::sqrt(envelope + 1e-12f));
      }
      gain += gainSmooth_ * (wantedGain - gain);
      const std::size_t i = first + j;
      float fade = 1.0f;
      if (i >= fadeStart_ && tailLength > 0.0f) {
        fade = static_cast<float>(frames - i) / tailLength;
      }
      const float outL = dcL * gain * fade;
      const float outR = dcR * gain * fade;
      // Peak limiter: quick to duck, slow to recover, so kick transients do not hit the clipper
      // hard.
      const float peak = std::max(std::fabs(outL), std::fabs(outR));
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
    kScratchCount
  };
  static constexpr std::size_t kBlock = 256;
  float* scratch(Scratch which) { return scratch_.data() + which * kBlock; }

  SynthTrackSpec track_;
  float sampleRate_;
  std::vector<SynthSection> sections_;
  std::vector<BarInfo> bars_;
  Noise noise_;
  Rng padRng_{track_.seed ^ 0x7061647Fu};
  double samplesPerStep_;
  std::size_t frames_;
  std::size_t fadeStart_ = static_cast<std::size_t>(-1);
  StepMix mix_;

  Kick kick_;
  Snare snare_;
  HiHat hat_;
  Crash crash_;
  Impact impact_;
  Bass bass_;
  std::array<PadVoice, kPadVoices> pads_{};
  std::size_t nextSteal_ = 0;
  Lead lead_;
  ArpVoice arp_;
  float arpPan_ = 0.0f;
  Svf padFilterL_;
  Svf padFilterR_;
  Svf riserFilter_;
  Reverb reverb_;
  PingPong delay_;

  unsigned controlTick_ = 0;
  float duck_ = 0.0f;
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

std::vector<float> renderSanitizedTrack(const SynthTrackSpec& track, int sampleRate,
                                        std::atomic<float>* progress) {
  TrackRenderer renderer(track, sampleRate);
  return renderer.render(progress);
}

}  // namespace content::synth
