#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

// Sits on a walkable surface: pulls a wall-walking body toward the surface below it and turns
// the body's up axis onto that surface's normal.
class CrazyGravity : public engine::Component {
 public:
  float gravity = 15.0f;    // units per second squared toward the surface
  float distance = 5.0f;    // length of the probe below the body, world units
  int layerMask = 512;      // physics layers the probe sees (bit 9)
  float rotSmooth = 10.0f;  // per second: how fast the body turns to the surface
  glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};  // last goal orientation of the body

  // Called by the body's BodyGravity every fixed step: when the probe along the body's -up
  // meets a "MagneticSurface", a steady pull of `gravity` toward it and a turn toward its normal.
  void Atract(engine::Transform* target, engine::Rigidbody* rb);
};
