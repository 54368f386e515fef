#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/transform.h"

namespace engine {

class Scene;

// A named object in a scene: a transform, components, a tag, a layer and an active flag.
// Owned by its scene; destroyed through Scene::destroy.
class GameObject {
 public:
  GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return active_; }
  // Active and every ancestor active; cached until an active flag or a parent changes.
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Counts changes of the object trees that decide what is live and shown: active flags,
  // parents, enabled flags, components and objects added or going. Caches (the active state
  // above, the scenes' hook lists, the UI's root canvases) compare it with the value they were
  // made at. Shared by every scene, since a scene may be built on a loading thread.
  static uint64_t structureEpoch() { return epoch_.load(std::memory_order_relaxed); }
  static void structureChanged() { epoch_.fetch_add(1, std::memory_order_relaxed); }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene& scene() const { return *scene_; }
  bool pendingDestroy() const { return pendingDestroy_; }

  // Adds a component; its creation hook runs now, or when the scene build or template
  // instantiation in progress completes.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    // Hooks the type does not have stay out of the scene's lists from the start.
    ref.unusedHooks_ |= Component::unusedHooksOf<T>();
    attach(std::move(owned));
    return ref;
  }

  template <class T>
  T* getComponent() const {
    for (const auto& c : components_) {
      if (auto* t = componentAs<T>(c.get()); t != nullptr && !c->destroyed_) {
        return t;
      }
    }
    return nullptr;
  }

  // This object's and its descendants' components of type T, depth first.
  template <class T>
  std::vector<T*> getComponentsInChildren() const {
    std::vector<T*> out;
    collect<T>(*this, out);
    return out;
  }
  template <class T>
  T* getComponentInChildren() const {
    auto all = getComponentsInChildren<T>();
    return all.empty() ? nullptr : all.front();
  }

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Removes one component at the end of the frame.
  void removeComponent(Component& component);

 private:
  friend class Scene;

  // The component as a T, or nullptr. A final type can only be itself: comparing the type
  // spares the search through the class tree that a miss of dynamic_cast makes.
  template <class T>
  static T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
      return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
    } else {
      return dynamic_cast<T*>(c);
    }
  }
  template <class T>
  static void collect(const GameObject& o, std::vector<T*>& out) {
    for (const auto& c : o.components_) {
      if (auto* t = componentAs<T>(c.get()); t != nullptr && !c->destroyed_) {
        out.push_back(t);
      }
    }
    for (Transform* child : o.transform_.children()) {
      collect<T>(child->gameObject(), out);
    }
  }
  void attach(std::unique_ptr<Component> component);

  static inline std::atomic<uint64_t> epoch_{1};

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool freeing_ = false;  // freed by the end-of-frame flush now running
  mutable bool activeCached_ = false;
  mutable uint64_t activeEpoch_ = 0;  // the structure epoch activeCached_ was taken at
  Transform transform_{*this};
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
