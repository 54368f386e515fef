#pragma once

#include <cstddef>
#include <vector>

#include "content/music/music_synth.h"

// The quiet loop the main menu plays: a few bars of a track by the synthesizer, cut on bar
// lines so it repeats without a seam, and turned down below the level tracks.
namespace content {

// The loudness the loop is brought down to (RMS of its samples): enough for the menu's
// music-reactive decorations to move, well below a level's track.
inline constexpr float kMenuLoopRms = 0.09f;

// The composition the loop is cut from.
TrackSettings menuLoopSettings();

// Frames of the loop at this rate (0 for a rate the synthesizer refuses).
std::size_t menuLoopFrameCount(int sampleRate);

// Renders the loop: interleaved stereo at sampleRate, exactly menuLoopFrameCount frames, whose
// end runs on into its beginning (the echoes of its last bar carry over its first), RMS at most
// kMenuLoopRms. Blocking (a fraction of a second); empty for a refused rate.
std::vector<float> renderMenuLoop(int sampleRate);

}  // namespace content
