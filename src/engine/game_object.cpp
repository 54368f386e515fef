/*
 * Attaches and retires an object's components and caches whether it is active, using the shared
 * structure epoch to tell when that answer is old.
 */
#include "engine/game_object.h"

#include "engine/scene.h"

namespace engine {

GameObject::~GameObject() {
  // Components go before the transform so their destructors still see the object.
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  // The epoch starts at 1 and activeEpoch_ at 0, so the first call computes; each parent asked
  // caches its own answer too.
  const uint64_t epoch = structureEpoch();
  if (activeEpoch_ != epoch) {
    const Transform* parent = transform_.parent();
    activeCached_ = active_ && (parent == nullptr || parent->gameObject().activeInHierarchy());
    activeEpoch_ = epoch;
  }
  return activeCached_;
}

void GameObject::setActive(bool active) {
  if (active != active_) {
    active_ = active;
    structureChanged();
  }
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  structureChanged();
  scene_->registerComponent(ref);
}

void GameObject::removeComponent(Component& component) {
  if (component.destroyed_) {
    return;
  }
  // Lookups skip the component from here on, and the flag keeps it from being queued twice.
  component.destroyed_ = true;
  structureChanged();
  scene_->removedComponents_.push_back(&component);
}

}  // namespace engine
