#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
  Force,           // newtons, applied over the next fixed step
  Impulse,         // newton-seconds, at once
  Acceleration,    // units per second squared over the next step, mass ignored
  VelocityChange,  // units per second, at once, mass ignored
};

// Lets the physics world move the object. The first collider on the same object is the body's
// shape; without one the body is inert. Values set here reach the body at the next fixed step;
// velocity() is the body's velocity after the last step.
class Rigidbody : public Component {
 public:
  ~Rigidbody() override;

  float mass = 1.0f;       // kilograms; values below 1e-4 count as 1e-4
  bool useGravity = true;  // the world's gravity pulls the body
  // Physics no longer turns the body; code may still set the object's rotation.
  bool freezeRotation = false;
  // Moved only by code through its transform; pushes dynamic bodies, is not pushed.
  bool isKinematic = false;

  // World units per second. Setters and addForce drop values that are not finite (logged once
  // per body), so a NaN never reaches the simulation.
  glm::vec3 velocity() const { return velocity_; }
  void setVelocity(const glm::vec3& v);
  // Radians per second about each world axis.
  glm::vec3 angularVelocity() const { return angularVelocity_; }
  void setAngularVelocity(const glm::vec3& w);
  // Accumulates until the next fixed step (see ForceMode for units).
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  void awake() override;
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  // False (and logged once) when v holds a NaN or an infinity.
  bool acceptable(const glm::vec3& v, const char* what);

  PhysicsWorld* world_ = nullptr;
  bool warnedNonFinite_ = false;
  glm::vec3 velocity_{0.0f};
  glm::vec3 angularVelocity_{0.0f};
  bool velocitySet_ = false;
  bool angularVelocitySet_ = false;
  glm::vec3 force_{0.0f};    // newtons
  glm::vec3 impulse_{0.0f};  // newton-seconds
  glm::vec3 acceleration_{0.0f};
  glm::vec3 velocityChange_{0.0f};
};

}  // namespace engine
