#pragma once

#include <array>

#include "content/music/music_synth.h"
#include "content/music/synth/arp_voice.h"
#include "content/music/synth/bass.h"
#include "content/music/synth/drum_voices.h"
#include "content/music/synth/lead.h"
#include "content/music/synth/pad_voice.h"

namespace content::synth {

inline constexpr int kPadVoices = 12;

// The instruments of one track, tuned to its character: the arrangement plays them, the mix
// renders them.
struct Band {
  Band(const TrackSettings& track, float sampleRate) {
    // Lower kick for the darker tracks, a touch higher for the bright ones.
    kick.configure(sampleRate, 46.0f + 8.0f * track.brightness);
    snare.configure(sampleRate, 170.0f + 40.0f * track.brightness, 0.45f);
    hat.configure(sampleRate);
    crash.configure(sampleRate);
    impact.configure(sampleRate);
    bass.configure(sampleRate);
    for (auto& voice : pads) voice.configure(sampleRate, 0.35f, 0.2f);
    lead.configure(sampleRate, static_cast<int>(track.leadTimbre));
    arp.configure(sampleRate);
  }

  Kick kick;
  Snare snare;
  HiHat hat;
  Crash crash;
  Impact impact;
  Bass bass;
  std::array<PadVoice, kPadVoices> pads{};
  Lead lead;
  ArpVoice arp;
  float duck = 0.0f;    // the kick's side-chain: 1 on each kick, then decaying
  float arpPan = 0.0f;  // -1 left .. 1 right, alternating with the arpeggio's notes
};

}  // namespace content::synth
