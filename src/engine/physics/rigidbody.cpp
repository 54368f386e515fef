#include "engine/physics/rigidbody.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace engine {

Rigidbody::~Rigidbody() {
  if (world_ != nullptr) {
    world_->remove(*this);
  }
}

void Rigidbody::awake() {
  if (auto* world = scene().engine().services().get<PhysicsWorld>()) {
    world->add(*this);
  }
}

void Rigidbody::onDestroy() {
  if (world_ != nullptr) {
    world_->remove(*this);
  }
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  velocity_ = v;
  velocitySet_ = true;
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  angularVelocity_ = w;
  angularVelocitySet_ = true;
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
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
