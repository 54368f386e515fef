/*
 * Remembers the pose its object has at start() and restores it from fixedUpdate() when the
 * character is too far out and not jumping. Velocity and attraction are reset only where their
 * components are set.
 */
#include "content/wallwalk/wallwalk_respawn.h"

#include <cmath>

#include "engine/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "tunnel/body_gravity.h"
#include "tunnel/player_controller.h"

namespace content {

void WallWalkRespawn::start() {
  startPosition_ = transform().position();
  startRotation_ = transform().rotation();
}

void WallWalkRespawn::fixedUpdate() {
  if (controller == nullptr || controller->jumping) {
    return;
  }
  const float away = glm::length(transform().position() - centre);
  // A NaN or infinite distance fails this test too, so a broken position is also reset.
  if (std::isfinite(away) && away <= maxDistance) {
    return;
  }
  transform().setPosition(startPosition_);
  transform().setRotation(startRotation_);
  if (controller->rb != nullptr) {
    controller->rb->setVelocity(glm::vec3(0.0f));
  }
  if (gravity != nullptr) {
    gravity->setAtractor(home);
    gravity->boolAtract = true;
  }
  scene().log().info("WallWalk: the character floated away and is back at the start");
}

}  // namespace content
