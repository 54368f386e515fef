#include "engine/physics/collider.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace engine {

Collider::~Collider() {
  // Components removed without their destroy hook (never created) must not stay registered.
  if (world_ != nullptr) {
    world_->remove(*this);
  }
}

void Collider::awake() {
  if (auto* world = scene().engine().services().get<PhysicsWorld>()) {
    world->add(*this);
  }
}

void Collider::onDestroy() {
  if (world_ != nullptr) {
    world_->remove(*this);
  }
}

}  // namespace engine
