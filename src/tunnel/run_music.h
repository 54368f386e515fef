#pragma once

// The run's track: the chosen song fetched and played, or the level's own music when it cannot be.
#include <memory>
#include <string>

#include "engine/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Scene;
}  // namespace engine

class RunNotice;

// Plays the run's track on `aso` and keeps its length in the run's record (Player::lengthAS).
// The clip `aso` is configured with is the level's own music and the fallback.
class RunMusic {
 public:
  engine::AudioSource* aso = nullptr;  // plays the track; its configured clip is the default
  // Tells the player on the run's display when the chosen song cannot be played.
  RunNotice* trackNotice = nullptr;

  // Creation: takes the configured clip and the run's track (RunTrack): this launch's --track,
  // else "TToUse"; the configured clip when neither or when the file cannot be played. Returns
  // the location to fetch, empty when there is none. While *halted holds, a fetched track waits
  // paused; the notice is in *language as stored when it shows.
  std::string begin(engine::Scene& scene, const bool* halted, const std::string* language);
  // Loads the track at cpath ("file:///" + absolute path) and starts it; when it cannot be
  // loaded, the configured clip plays instead.
  engine::Routine fetch(engine::Scene& scene, std::string cpath);
  // A track length is known (a configured clip, or a fetched one): only then can the track end.
  bool lengthKnown() const { return trackLengthKnown_; }
  // Seconds into the track; 0 without one.
  float playbackPosition() const;

 private:
  // Plays clip as the run's track (held paused while the run is halted) and takes its length.
  void startTrack(std::shared_ptr<engine::AudioClip> clip);
  // The song at location cannot be played (why, for the log): the configured clip plays, the
  // player is told on screen, and a stored choice (stored) is cleared so the menu offers it no
  // more as chosen.
  void trackUnplayable(engine::Scene& scene, const std::string& location, bool stored,
                       const std::string& why);
  std::shared_ptr<engine::AudioClip> builtInClip_;  // the configured clip, kept for a fallback
  bool trackLengthKnown_ = false;
  const bool* halted_ = nullptr;
  const std::string* language_ = nullptr;
};
