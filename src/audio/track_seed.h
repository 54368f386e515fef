#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"

namespace engine {
class Scene;
}

// Seeds the shared random source from the run's song identity when a run's objects are
// created, so one song always gives the same tube, whatever its file is called, where it lies
// or how it was encoded, and a player can learn it. The tunnel draws nothing before its first
// frame, so every creation hook runs before the first draw.
class TrackSeed : public engine::Component {
 public:
  // Name of the level's own track, the identity used when the run plays it.
  std::string builtInTrack;

  void awake() override;

  // The run's 64-bit song identity, worked out once per run scene: a player's file by the
  // sound of its start (engine::SongIdentities), the built-in track by its name. Waits for the
  // fingerprint when it is not known yet, so the level's builder asks first, off the main
  // thread, while the loading overlay shows. A file that cannot be fingerprinted (or a game
  // without the fingerprinter) falls back to seedFor.
  static uint64_t songIdentity(engine::Scene& scene);
  // The identity of a built-in track.
  static uint64_t builtInIdentity(const std::string& builtInTrack);
  // The identity of a file location when it is known now; otherwise nothing, and the file is
  // queued for the background fingerprinting (a row of the track list).
  static std::optional<uint64_t> knownIdentity(engine::Scene& scene, const std::string& location);
  // Puts a file location at the front of the background fingerprinting (the song just chosen),
  // so that its run seldom waits.
  static void prefetch(engine::Scene& scene, const std::string& location);

  // The seed of a file that has no identity from its sound: its location and size.
  static uint64_t seedFor(const std::string& location, uint64_t fileSize,
                          const std::string& builtInTrack);
};
