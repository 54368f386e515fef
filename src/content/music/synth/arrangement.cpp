/*
 * Plays the bar plan on the band, one 16th step at a time. playStep finds the bar, triggers that
 * step's notes through the helpers and returns the levels and cutoffs for the step, chosen by the
 * kind of section and how far into it the step lies. Notes act directly on the shared band, while
 * the mix is only returned. Steps should be played in order, since the pad voices, the steal
 * counter and the pad's random stream carry over from one chord to the next.
 */
#include "content/music/synth/arrangement.h"

#include <algorithm>
#include <cmath>

#include "engine/math_util.h"

namespace content::synth {

using engine::lerp;

// The pad draws from its own stream, seeded from the track, so its draws repeat for the same seed
// and take nothing from the streams planBars composes with.
Arrangement::Arrangement(const TrackSettings& track, const std::vector<BarInfo>& bars,
                         double samplesPerStep, Band& band)
    : track_(track),
      bars_(bars),
      samplesPerStep_(samplesPerStep),
      band_(band),
      padRng_(track.seed ^ 0x7061647Fu) {}

// Turns a length in steps into whole samples, at least one. With 5168 samples per step, 1.5 steps
// give 7752.
int Arrangement::gateSamples(double steps) const {
  return std::max(1, static_cast<int>(std::lround(steps * samplesPerStep_)));
}

// Kicks go through here rather than straight to the voice, so that duck returns to full with each
// one.
void Arrangement::triggerKick(float velocity) {
  band_.kick.trigger(velocity);
  band_.duck = 1.0f;
}

void Arrangement::playPadChord(const BarInfo& bar, float velocity) {
  // The old chord is released before the new one starts, so the two overlap. Voices already
  // releasing are left alone.
  for (auto& voice : band_.pads) {
    if (voice.active() && !voice.releasing()) voice.noteOff();
  }
  for (std::size_t i = 0; i < bar.padNotes.size(); ++i) {
    // Steal a silent voice, else the oldest releasing one (the quietest by now).
    PadVoice* chosen = nullptr;
    for (auto& voice : band_.pads) {
      if (!voice.active()) {
        chosen = &voice;
        break;
      }
    }
    // The counter outlives the call, so successive steals move round the pool instead of cutting
    // the same voice each time.
    if (chosen == nullptr) chosen = &band_.pads[nextSteal_++ % band_.pads.size()];
    // Note 0 is the chord root, which voiceChord puts below the other three; it plays at 70% to
    // keep the low end light.
    const float noteVelocity = i == 0 ? velocity * 0.7f : velocity;
    const float detune = 6.0f + 5.0f * track_.brightness;
    chosen->noteOn(bar.padNotes[i], noteVelocity, detune, padRng_.uniform());
  }
}

// Picks the steps that sound and their gates for the track's bass style. kOffbeat plays steps 2,
// 6, 10 and 14, and its 1.5-step gate ends before the next beat. kRolling leaves the beat itself
// free and jumps an octave on steps 7 and 15. kOctaves plays the root on the beat and the octave
// between beats.
void Arrangement::playBassPattern(const BarInfo& bar, int step, float velocity, float cutoff,
                                  float envHz) {
  const int root = bar.bassNote;
  switch (track_.bassStyle) {
    case SynthBassStyle::kOffbeat:
      if (step % 4 == 2) band_.bass.noteOn(root, velocity, gateSamples(1.5), cutoff, envHz);
      break;
    case SynthBassStyle::kRolling:
      if (step % 4 != 0) {
        const int note = (step % 8 == 7) ? root + 12 : root;
        band_.bass.noteOn(note, velocity * (step % 4 == 2 ? 1.0f : 0.8f), gateSamples(0.8), cutoff,
                          envHz);
      }
      break;
    case SynthBassStyle::kOctaves:
      if (step % 2 == 0) {
        const int note = (step % 4 == 0) ? root : root + 12;
        band_.bass.noteOn(note, velocity, gateSamples(1.6), cutoff, envHz);
      }
      break;
  }
}

// The offbeat hat comes first; ghosts fill other steps where the plan has set bit `step`. A
// ghostVelocity of 0 turns them off whatever the plan holds.
void Arrangement::playHats(const BarInfo& bar, int step, float offbeatVelocity, bool openOffbeats,
                           float ghostVelocity) {
  if (step % 4 == 2) {
    band_.hat.trigger(offbeatVelocity, openOffbeats);
  } else if (ghostVelocity > 0.0f && ((bar.ghostHats >> step) & 1u)) {
    band_.hat.trigger(ghostVelocity, false);
  }
}

void Arrangement::playLead(const BarInfo& bar, int step, float velocity, float cutoff, float envHz,
                           bool octaveLayer) {
  // Sustained timbres hold each note into the next one, so the line glides legato; the
  // pluck lets go early and stays detached.
  const bool legato = track_.leadTimbre != SynthLeadTimbre::kPluck;
  for (const LeadNote& note : bar.lead) {
    if (note.step != step) continue;
    // A two-step note is held for 2.15 steps when legato, just past a note that follows directly,
    // and for 1.7 steps as a pluck.
    const double gate = legato ? note.length + 0.15 : note.length * 0.85;
    band_.lead.noteOn(note.midi, note.velocity * velocity, gateSamples(gate), cutoff, envHz,
                      octaveLayer);
  }
}

void Arrangement::playArp(const BarInfo& bar, int step, float cutoff) {
  const float accent = step % 4 == 0 ? 1.0f : 0.72f;
  band_.arp.noteOn(bar.arpNotes[static_cast<std::size_t>(step)], accent, cutoff);
  band_.arpPan = (step % 2 == 0) ? -0.35f : 0.35f;
}

// globalStep counts 16ths from the start of the song and must lie below 16 times the number of
// bars, as the lookup is unchecked. Fields a section does not set keep StepMix's defaults.
StepMix Arrangement::playStep(int globalStep) {
  const BarInfo& bar = bars_[static_cast<std::size_t>(globalStep / kStepsPerBar)];
  const int step = globalStep % kStepsPerBar;
  const float sectionSteps = static_cast<float>(bar.sectionBars * kStepsPerBar);
  // Position in the section, from 0 to just under 1: the last step of eight bars gives 127 / 128,
  // so ramps stop slightly short of their end value.
  const float p = static_cast<float>(bar.barInSection * kStepsPerBar + step) / sectionSteps;
  const float bright = track_.brightness;
  const bool firstHalf = bar.barInSection * 2 < bar.sectionBars;
  // Counts the current bar too, so it is 1 in the last bar.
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
      // An intro under four bars starts the arpeggio at once, since waiting for the third bar
      // could leave it out.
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
      // The kick drops out for the last eight steps, leaving a gap before the next section.
      const bool lastHalfBar = barsLeft == 1 && step >= 8;
      if (step % 4 == 0 && !lastHalfBar) triggerKick(0.9f);
      // The roll takes half the section, between one and four bars: four of eight, one of three.
      const int rollBars = std::min(4, std::max(1, bar.sectionBars / 2));
      if (barsLeft <= rollBars) {
        // The roll tightens towards the end: hits on each beat four bars out, every second step
        // three bars out, then every step.
        const int interval = barsLeft >= 4 ? 4 : (barsLeft == 3 ? 2 : 1);
        const float rollPos = static_cast<float>((rollBars - barsLeft) * kStepsPerBar + step) /
                              static_cast<float>(rollBars * kStepsPerBar);
        if (step % interval == 0) band_.snare.trigger(0.3f + 0.65f * rollPos);
        mix.riserLevel = rollPos * rollPos;
        // Grows by equal ratios, from 400 to nearly 8000, passing about 1789 halfway.
        mix.riserCutoff = 400.0f * std::pow(20.0f, rollPos);
      } else if (bar.barInSection >= 2 && (step == 4 || step == 12)) {
        band_.snare.trigger(0.7f);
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
        if (bar.barInSection % 8 == 0) band_.crash.trigger(0.6f);
        if (bar.barInSection == 0) band_.impact.trigger(0.9f);
      }
      if (step % 4 == 0) triggerKick(1.0f);
      if (step == 4 || step == 12) band_.snare.trigger(1.0f);
      // Fills add to the main snare on steps 4 and 12 and so avoid hitting those steps again.
      // Pattern 1 rises through 0.6, 0.75 and 0.9; pattern 2 climbs from 0.35 on step 8 to 0.91 on
      // step 15.
      switch (bar.fill) {
        case 1:
          if (step == 13 || step == 14 || step == 15)
            band_.snare.trigger(0.45f + 0.15f * (step - 12));
          break;
        case 2:
          if (step >= 8 && step != 12) band_.snare.trigger(0.35f + 0.08f * (step - 8));
          break;
        case 3:
          if (step == 11 || step == 14) band_.snare.trigger(0.7f);
          if (step == 14) triggerKick(0.8f);
          break;
        default:
          break;
      }
      playHats(bar, step, 0.65f, !firstHalf, 0.3f);
      playBassPattern(bar, step, 1.0f, 250.0f + 500.0f * bright, 900.0f + 1500.0f * bright);
      playLead(bar, step, 1.0f, 1500.0f + 2500.0f * bright, 2500.0f, second);
      // Only later drops play the arpeggio, matching the arpLevel of 0 in the first.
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
        if (bar.barInSection == 0) band_.crash.trigger(0.35f);
        // Held for 15 of the bar's 16 steps, so it lets go before the next bar's note.
        band_.bass.noteOn(bar.bassNote, 0.55f, gateSamples(15.0), 160.0f, 60.0f);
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
        if (bar.barInSection == 0) band_.crash.trigger(0.45f);
      }
      if (firstHalf) {
        if (step % 4 == 0) triggerKick(0.9f);
        if (step == 4 || step == 12) band_.snare.trigger(0.75f);
        playBassPattern(bar, step, 0.85f, 200.0f + 300.0f * bright, 600.0f);
      }
      if (barsLeft > 1) playHats(bar, step, lerp(0.55f, 0.2f, p), false, 0.0f);
      // The song's final bar gets no new arpeggio notes, leaving the closing pad chord uncovered.
      if (!bar.lastOfSong) playArp(bar, step, lerp(2000.0f, 500.0f, p));
      break;
    }
  }
  return mix;
}

}  // namespace content::synth
