#include "engine/game_object.h"

#include "engine/scene.h"

namespace engine {

GameObject::~GameObject() {
  // Components go before the transform so their destructors still see the object.
  components_.clear();
}

bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (!t->gameObject().active_) {
      return false;
    }
  }
  return true;
}

void GameObject::attach(std::unique_ptr<Component> component) {
  component->object_ = this;
  Component& ref = *component;
  components_.push_back(std::move(component));
  scene_->registerComponent(ref);
}

void GameObject::removeComponent(Component& component) {
  if (component.destroyed_) {
    return;
  }
  component.destroyed_ = true;
  scene_->removedComponents_.push_back(&component);
}

}  // namespace engine
