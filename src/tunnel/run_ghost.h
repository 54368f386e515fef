#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "engine/component.h"
#include "tunnel/ghost_file.h"
#include "tunnel/ghost_track.h"

class InsVehicle;
class Player;

namespace engine {
class GameObject;
class Scene;
class Text;
class Transform;
}  // namespace engine

// The ghost of the player's best run on this song, level and difficulty: it records the run
// (distance and angle about the tube, GhostTrack::kSampleRate times a second) and keeps it as
// the new ghost when the saved run beats the stored one; it draws the stored ghost as a
// translucent copy of the player's vehicle along the tube at the gap between the two runs, and
// shows that gap in metres on the HUD. The "Ghosts" setting hides the ghost and the gap; the
// run is still recorded. A run whose tube does not grow from its song (a launch seed) has no
// ghost.
class RunGhost : public engine::Component {
 public:
  Player* player = nullptr;
  InsVehicle* vehicle = nullptr;  // the run's vehicle: the ghost is a copy of its model
  // Placed each frame as the vehicle's rotater would be; hidden while there is no ghost to show.
  engine::GameObject* ghost = nullptr;
  engine::Transform* holder = nullptr;     // under ghost, where the model's copy goes
  engine::GameObject* gapPanel = nullptr;  // the HUD's gap line, hidden without a ghost
  engine::Text* GhostGap = nullptr;

  static constexpr float kOpacity = 0.38f;
  static constexpr glm::vec3 kTint{0.55f, 0.95f, 1.0f};

  // Reads the stored ghost of the run's key; builds the copy of the vehicle when there is one to
  // draw.
  void start() override;
  // The run moved dt seconds (the end of Player::update): records it, places the ghost and
  // updates the gap.
  void follow(float dt);
  // The run was saved with this whole distance (Player::saveProgress): its recording becomes
  // the key's ghost when it beats the stored one.
  void runSaved(int distance);

  // The identity the run's ghost is kept under: the number its tube grows from, none when the
  // tube does not follow the song.
  static std::optional<uint64_t> songIdentity(engine::Scene& scene);
  // "Ghost +12 m" (the ghost 12 m ahead) or "Fantasma -3 m" (3 m behind).
  static std::string gapText(bool spanish, int metres);

  // A stored ghost is being drawn this run.
  bool drawing() const { return drawing_; }
  // Metres the ghost is ahead of the vehicle (negative: behind), as last placed.
  float gap() const { return gap_; }
  // The run recorded so far.
  const GhostTrack& recording() const { return recording_; }
  const std::optional<GhostKey>& key() const { return key_; }

 private:
  // The start's work, done by whichever of start and the first follow comes first.
  void begin();
  void buildCopy();
  void place(const GhostTrack::Sample& sample);
  float vehicleAngle() const;

  std::optional<GhostKey> key_;
  std::optional<GhostFile> file_;
  GhostTrack recording_;
  GhostTrack best_;
  float clock_ = 0.0f;
  float gap_ = 0.0f;
  int shownGap_ = INT32_MIN;
  bool drawing_ = false;
  bool begun_ = false;
  bool seen_ = false;  // the ghost has been in sight this run (told once in the log)
};
