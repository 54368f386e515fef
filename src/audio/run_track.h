#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/component.h"

namespace engine {
struct LaunchOptions;
class PrefStore;
class Scene;
}  // namespace engine

// The track a run plays, decided once for the run scene and read by everything that depends on
// it (the music, the tube's seed): this launch's --track, else the menu's choice ("TToUse"),
// else the level's own music. A chosen file that plainly cannot be played (gone, empty, not a
// regular file, not a file location) is set aside here already, so the music and the tube
// both follow the built-in track; a file that only fails to decode is found out later.
class RunTrack : public engine::Component {
 public:
  struct Choice {
    // What the run plays: "file:///" + absolute path, or "Default" for the built-in track.
    std::string location = "Default";
    // The file the player chose, also when it was set aside; empty when none was chosen.
    std::string chosen;
    // The choice is the stored one ("TToUse"), not this launch's --track.
    bool stored = false;
    // Why the chosen file was set aside; empty when it is played (or none was chosen).
    std::string problem;
    // Bytes of the file played, 0 for the built-in track.
    uint64_t fileSize = 0;
  };

  // The decision itself, from the launch's --track and the stored choice.
  static Choice decide(const engine::PrefStore& prefs, const engine::LaunchOptions& launch);
  // The scene's choice: decided on the first call (by whichever creation hook asks first) and
  // the same for every later one. Adds the RunTrack object when the scene has none.
  static const Choice& of(engine::Scene& scene);
  // The scene's RunTrack, added when it has none.
  static RunTrack& in(engine::Scene& scene);

  // The run's song identity once TrackSeed has worked it out (see TrackSeed::songIdentity).
  std::optional<uint64_t> songIdentity;

 private:
  std::optional<Choice> choice_;
};
