#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {
class Transform;
}

namespace content {

// Follows a character from behind and above in the character's own frame, so it turns with
// the character onto walls and ceilings; position and aim ease toward their goals. The camera
// stays inside a box (the room the character walks in) so it never ends up behind a wall; the
// part of the offset the box cuts off is added along the character's up instead.
class ThirdPersonCamera : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  glm::vec3 offset{0.0f, 3.0f, -6.0f};  // from the target, in the target's frame
  float lookHeight = 1.2f;              // aims this far up the target
  float sharpness = 4.0f;               // per second: higher follows sooner
  glm::vec3 boundsMin{-1e6f};           // world box the camera keeps inside
  glm::vec3 boundsMax{1e6f};

  void lateUpdate() override;

 private:
  bool placed_ = false;  // the first frame jumps straight to the goal
};

}  // namespace content
