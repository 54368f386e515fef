#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/routine.h"

namespace engine {

class Collider;
class GameObject;
class Scene;
class Transform;

// Base of every game component. The engine calls the hooks; a hook that throws is logged with
// the component's type and hook name, and the frame goes on.
class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  // Creation hook: after the component is added and, for scene builds and templates, after the
  // whole object tree exists with its configured fields.
  virtual void awake() {}
  // Once, before the first update of this component.
  virtual void start() {}
  // Every frame while the object is active in the hierarchy and the component enabled.
  // The default bodies of update, lateUpdate and fixedUpdate tell the scene the type does not
  // use that hook, and the scene stops calling it; so an override does not call them.
  virtual void update();
  // Every frame after all updates (cameras that follow).
  virtual void lateUpdate();
  // Every fixed step of Time::kFixedDelta seconds.
  virtual void fixedUpdate();
  // When the component or its object is destroyed.
  virtual void onDestroy() {}
  // When a trigger contact with another collider begins (this object or its body).
  virtual void onTriggerEnter(Collider& /*other*/) {}
  virtual void onTriggerExit(Collider& /*other*/) {}
  // Every frame of a pointer drag (mouse button or finger held) that began on this object's
  // collider, seen through the main camera.
  virtual void onMouseDrag() {}

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Scene& scene() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Where this component runs among the others of its scene in start, update, lateUpdate and
  // fixedUpdate: lower values first, components with equal values in the order they were
  // added. 0 by default; a type that others read every frame sets a lower value in its
  // constructor. A change takes effect from the next phase on.
  int updateOrder() const { return updateOrder_; }
  void setUpdateOrder(int order);

  // The component's type for logs ("Player").
  std::string typeName() const;

  // Delayed call by name: calls method after the given seconds; cancelled with the component.
  template <class T>
  void invoke(void (T::*method)(), float delaySeconds) {
    T* self = static_cast<T*>(this);
    addTimer(methodKey(method), delaySeconds, [self, method] { (self->*method)(); });
  }
  template <class T>
  void cancelInvoke(void (T::*method)()) {
    cancelTimers(methodKey(method));
  }
  template <class T>
  bool isInvoking(void (T::*method)()) const {
    return hasTimer(methodKey(method));
  }

  // Starts a routine owned by this component; it runs at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  // Stops a routine of this component; the handle is cleared. Stale handles are ignored.
  void stopRoutine(RoutineHandle& handle);
  bool routineRunning(RoutineHandle handle) const;

 private:
  friend class GameObject;
  friend class Scene;

  template <class M>
  static std::string methodKey(M method) {
    std::string key(typeid(M).name());
    char bytes[sizeof(M)];
    std::memcpy(bytes, &method, sizeof(M));
    key.append(bytes, sizeof(M));
    return key;
  }
  void addTimer(std::string key, float delay, std::function<void()> fn);
  void cancelTimers(const std::string& key);
  bool hasTimer(const std::string& key) const;

  // Bits of the per-frame hooks whose default body ran: the type does not override them.
  enum UnusedHook : uint8_t { kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4 };
  // The bits a type's declarations already tell: a hook that neither the type nor a base
  // between it and Component overrides is still Component's own. The others are found out when
  // their default body runs, as before.
  template <class T>
  static constexpr uint8_t unusedHooksOf() {
    using Hook = void (Component::*)();
    uint8_t bits = 0;
    if constexpr (std::is_same_v<decltype(&T::update), Hook>) {
      bits |= kNoUpdate;
    }
    if constexpr (std::is_same_v<decltype(&T::lateUpdate), Hook>) {
      bits |= kNoLateUpdate;
    }
    if constexpr (std::is_same_v<decltype(&T::fixedUpdate), Hook>) {
      bits |= kNoFixedUpdate;
    }
    return bits;
  }

  GameObject* object_ = nullptr;
  int updateOrder_ = 0;
  uint8_t unusedHooks_ = 0;
  uint64_t sequence_ = 0;  // when it was added to a scene: breaks ties of updateOrder_
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  bool leaving_ = false;  // going at the end of the frame being flushed
};

}  // namespace engine
