#pragma once

#include <cstdint>
#include <string>

#include "engine/component.h"

// Seeds the shared random source from the run's track (RunTrack) when a run's objects are
// created, so one song always gives the same tube and a player can learn it. The tunnel draws
// nothing before its first frame, so every creation hook runs before the first draw.
class TrackSeed : public engine::Component {
 public:
  // Name of the level's own track, the identity used when the run plays it.
  std::string builtInTrack;

  void awake() override;

  // The seed for a track: a player's file by its location and size (a re-encoded file with
  // the same name plays differently, so it gets its own tube), the built-in track by its name.
  static uint64_t seedFor(const std::string& location, uint64_t fileSize,
                          const std::string& builtInTrack);
};
