/*
 * Links a component to its object, its scene and the engine's scheduler. Changes that affect which
 * hooks run are only recorded here: the enabled flag bumps the structure epoch, a new order marks
 * the scene, and the default hook bodies set bits in unusedHooks_. Routine and timer calls go
 * through scene(), so they need a component that attach() has already given an object.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

Scene& Component::scene() const { return object_->scene(); }

// The bits add up as default bodies run: a type that overrides only update ends with 2 | 4 = 6.
void Component::update() { unusedHooks_ |= kNoUpdate; }
void Component::lateUpdate() { unusedHooks_ |= kNoLateUpdate; }
void Component::fixedUpdate() { unusedHooks_ |= kNoFixedUpdate; }

void Component::setEnabled(bool enabled) {
  if (enabled != enabled_) {
    enabled_ = enabled;
    GameObject::structureChanged();
  }
}

void Component::setUpdateOrder(int order) {
  if (order == updateOrder_) {
    return;
  }
  updateOrder_ = order;
  // A constructor runs before attach() sets object_, so a value set there is just stored, with no
  // scene to mark.
  if (object_ != nullptr) {
    object_->scene().orderChanged_ = true;
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ != nullptr && object_->activeInHierarchy();
}

std::string Component::typeName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so it must go back through std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
}

RoutineHandle Component::startRoutine(Routine routine) {
  return scene().engine().scheduler().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle& handle) {
  if (handle) {
    scene().engine().scheduler().stop(handle);
    handle = {};
  }
}

bool Component::routineRunning(RoutineHandle handle) const {
  return scene().engine().scheduler().running(handle);
}

void Component::addTimer(std::string key, float delay, std::function<void()> fn) {
  scene().engine().scheduler().addTimer(*this, std::move(key), delay, std::move(fn));
}

void Component::cancelTimers(const std::string& key) {
  scene().engine().scheduler().cancelTimers(*this, key);
}

bool Component::hasTimer(const std::string& key) const {
  return scene().engine().scheduler().hasTimer(*this, key);
}

}  // namespace engine
