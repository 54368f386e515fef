/*
 * Blends two weights, stride_ and air_, toward 0 or 1 from the animator's flags, then adds a sine
 * swing scaled by the first to fixed airborne angles scaled by the second. Each frame sets
 * absolute local rotations, so errors don't build up.
 */
#include "content/wallwalk/walk_cycle.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/animator/animator.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace content {
namespace {

// Moves value toward goal by at most a fraction k of the gap.
float approach(float value, float goal, float k) { return value + (goal - value) * k; }

void pose(engine::Transform* limb, float degrees) {
  if (limb != nullptr) {
    limb->setLocalRotation(engine::angleAxis(degrees, {1.0f, 0.0f, 0.0f}));
  }
}

}  // namespace

void WalkCycle::update() {
  if (animator == nullptr) {
    return;
  }
  const float dt = scene().time().deltaTime;
  const bool grounded = animator->getBool("Grounded");
  const bool walking = grounded && animator->getBool("CorrerEnabled");
  // The exponential makes easing independent of frame rate: at 8 per second and a 1/60 s frame, k
  // is about 0.125.
  const float k = 1.0f - std::exp(-blendPerSecond * dt);
  stride_ = approach(stride_, walking ? 1.0f : 0.0f, k);
  air_ = approach(air_, grounded ? 0.0f : 1.0f, k);
  // The phase holds while not walking, so the limbs fade out from where they were.
  if (walking) {
    phase_ = std::fmod(phase_ + dt * stridesPerSecond * glm::two_pi<float>(), glm::two_pi<float>());
  }

  // A negative turn about x swings a hanging limb forward.
  const float swing = std::sin(phase_) * swingDegrees * stride_;
  pose(leftLeg, -swing - 35.0f * air_);
  pose(rightLeg, swing + 10.0f * air_);
  pose(leftArm, swing * 0.8f - 150.0f * air_);
  pose(rightArm, -swing * 0.8f - 150.0f * air_);
  if (body != nullptr) {
    // Captured once, before the first bob, so the lift never adds to itself.
    if (!bodyRestKnown_) {
      bodyRestY_ = body->localPosition().y;
      bodyRestKnown_ = true;
    }
    glm::vec3 p = body->localPosition();
    p.y = bodyRestY_ + 0.05f * std::abs(std::sin(phase_)) * stride_;
    body->setLocalPosition(p);
  }
}

}  // namespace content
