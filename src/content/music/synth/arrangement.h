#pragma once

#include <cstddef>
#include <vector>

#include "content/music/music_synth.h"
#include "content/music/song_plan.h"
#include "content/music/synth/band.h"
#include "content/music/synth/synth_random.h"

namespace content::synth {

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

// The arranger: on every 16th step it plays the plan's notes and drums on the band, in the way
// each section calls for, and sets the levels of the mix. Keeps the band and bars by reference.
class Arrangement {
 public:
  Arrangement(const TrackSettings& track, const std::vector<BarInfo>& bars, double samplesPerStep,
              Band& band);

  // Plays step globalStep (bar * kStepsPerBar + step) and returns that step's levels.
  StepMix playStep(int globalStep);

 private:
  int gateSamples(double steps) const;
  void triggerKick(float velocity);
  void playPadChord(const BarInfo& bar, float velocity);
  void playBassPattern(const BarInfo& bar, int step, float velocity, float cutoff, float envHz);
  void playHats(const BarInfo& bar, int step, float offbeatVelocity, bool openOffbeats,
                float ghostVelocity);
  void playLead(const BarInfo& bar, int step, float velocity, float cutoff, float envHz,
                bool octaveLayer);
  void playArp(const BarInfo& bar, int step, float cutoff);

  const TrackSettings& track_;
  const std::vector<BarInfo>& bars_;
  double samplesPerStep_;
  Band& band_;
  Rng padRng_;
  std::size_t nextSteal_ = 0;  // the pad voice to take when none is silent
};

}  // namespace content::synth
