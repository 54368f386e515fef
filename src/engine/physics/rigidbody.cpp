/*
 * Stores velocity and force requests for a rigid body until PhysicsWorld's next sync hands them to
 * the simulation. Setters raise a flag beside the value and forces add up per mode, so nothing
 * moves at the time of the call.
 */
#include "engine/physics/rigidbody.h"

#include <string>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/math_util.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (world_ != nullptr) {
    world_->remove(*this);
  }
}

// Without an installed world the body stays unregistered; PhysicsWorld::install finds it later.
void Rigidbody::awake() {
  if (auto* world = scene().engine().services().get<PhysicsWorld>()) {
    world->add(*this);
  }
}

// remove clears world_, so the destructor does not unregister a second time.
void Rigidbody::onDestroy() {
  if (world_ != nullptr) {
    world_->remove(*this);
  }
}

bool Rigidbody::acceptable(const glm::vec3& v, const char* what) {
  if (finite(v)) {
    return true;
  }
  // One warning per component, whichever setter caused it, so a bad value sent each frame does not
  // flood the log.
  if (!warnedNonFinite_) {
    warnedNonFinite_ = true;
    scene().log().warning("Rigidbody on \"" + gameObject().name() + "\": a " + what +
                          " that is not a finite number was ignored");
  }
  return false;
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  if (!acceptable(v, "velocity")) {
    return;
  }
  velocity_ = v;
  velocitySet_ = true;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  if (!acceptable(w, "angular velocity")) {
    return;
  }
  angularVelocity_ = w;
  angularVelocitySet_ = true;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  if (!acceptable(force, "force")) {
    return;
  }
  // Kept apart because the sync multiplies the last two modes by mass.
  switch (mode) {
    case ForceMode::Force:
      force_ += force;
      break;
    case ForceMode::Impulse:
      impulse_ += force;
      break;
    case ForceMode::Acceleration:
      acceleration_ += force;
      break;
    case ForceMode::VelocityChange:
      velocityChange_ += force;
      break;
  }
}

}  // namespace engine
