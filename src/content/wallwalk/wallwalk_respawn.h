#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"

class BodyGravity;
class CrazyGravity;
class PlayerController;

namespace content {

// The sandbox's safety net: a character that has floated off every surface (farther than
// maxDistance from the room's centre) comes back to where it started, at rest, with the
// starting surface attracting it again.
class WallWalkRespawn : public engine::Component {
 public:
  PlayerController* controller = nullptr;
  BodyGravity* gravity = nullptr;
  CrazyGravity* home = nullptr;  // the surface below the starting pose
  glm::vec3 centre{0.0f};
  float maxDistance = 60.0f;  // world units

  void start() override;
  void fixedUpdate() override;

 private:
  glm::vec3 startPosition_{0.0f};
  glm::quat startRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace content
