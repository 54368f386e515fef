#pragma once

#include <atomic>
#include <vector>

#include "content/music/music_synth.h"

namespace content::synth {

// Plays a track's plan through the voices, the effects and the master bus: the arrangement
// decides on every 16th step what each voice plays and how loud each bus sits, the mix renders
// the samples in blocks. Settings must be sanitized and the rate usable; see renderTrack.
std::vector<float> renderSanitizedTrack(const TrackSettings& track, int sampleRate,
                                        std::atomic<float>* progress);

}  // namespace content::synth
