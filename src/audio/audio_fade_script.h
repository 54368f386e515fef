#pragma once

#include "engine/routine.h"

namespace engine {
class AudioSource;
}

// Three routines that ramp one audio source's volume frame by frame. They only change the
// volume: starting, stopping and pausing the source is the caller's business. The caller runs
// them with startRoutine and may stop them at any step; a stopped fade leaves the volume where
// it was. The source must outlive the routine (both belong to the same run scene).
class AudioFadeScript {
 public:
  // Lowers the volume by Δt / FadeTime per frame to exactly 0.
  static engine::Routine FadeOut(engine::AudioSource* audioSource, float FadeTime);
  // Sets 0, then raises by Δt · 0.2 / FadeTime per frame to exactly 1 (five times slower).
  static engine::Routine FadeIn(engine::AudioSource* audioSource, float FadeTime);
  // Falls as FadeOut, then, in the frame that reaches 0, starts rising as FadeIn.
  static engine::Routine FadeInOut(engine::AudioSource* audioSource, float FadeTime);
};
