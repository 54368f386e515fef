#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/component.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

class BodyGravity;
class PlayerController;

namespace content {

// The sandbox's readouts: which surface attracts the character and where it stands. Each
// change of surface, wall jump, walking or ground state also goes to the log as one line
// ("WallWalk pose: surface=Floor jumping=0 walking=1 grounded=1 pos=(...) up=(...)"), and
// every landing after a free jump as "WallWalk landed: rise=H" (how high it rose along up).
class WallWalkReadout : public engine::Component {
 public:
  PlayerController* controller = nullptr;
  BodyGravity* gravity = nullptr;
  engine::Animator* animator = nullptr;
  engine::Text* surfaceLabel = nullptr;  // "Surface: Floor" / "Superficie: Suelo"
  // "x 0.0  y 0.2  z -16.0   ↑ 0.00 1.00 0.00", shown only with the development view (F3).
  engine::Text* poseLabel = nullptr;
  bool spanish = false;

  void lateUpdate() override;

  // The name the player reads for a surface object ("NorthWall": "North wall", "Pared norte").
  static std::string surfaceTitle(const std::string& objectName, bool spanish);

 private:
  std::string surfaceName() const;
  void logPose(const std::string& surface);

  std::string lastState_;
  bool airborne_ = false;
  glm::vec3 standPosition_{0.0f};  // where the character last stood ...
  glm::vec3 standUp_{0.0f, 1.0f, 0.0f};
  float rise_ = 0.0f;  // ... and the most it has risen above that along that up
};

}  // namespace content
