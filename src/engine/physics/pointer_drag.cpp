/*
 * Turns the frame's touch or mouse state into one pointer and uses it to pick, keep and drop a
 * drag target. A press casts a ray from the main camera; while the pointer stays held, the object
 * hit gets onMouseDrag, even after the pointer has moved off it. The target is a raw pointer kept
 * between frames, so it is looked up in the scenes again before its components are called.
 */
#include "engine/physics/pointer_drag.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene.h"

namespace engine {

namespace {

struct Pointer {
  bool pressed = false;  // went down this frame
  bool held = false;
  glm::vec2 position{0.0f};
};

Pointer readPointer(const Input& input) {
  Pointer p;
  if (input.touchCount() > 0) {
    const Touch& t = input.touch(0);
    p.held = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
    p.pressed = t.phase == TouchPhase::Began;
    p.position = t.position;
  }
  // Read after the touch, so with both in use the mouse position wins.
  if (input.mouseButton(0) || input.mouseButtonDown(0)) {
    p.held = true;
    p.pressed = p.pressed || input.mouseButtonDown(0);
    p.position = input.mousePosition();
  }
  return p;
}

}  // namespace

bool PointerDrag::targetAlive() const {
  // The target may have been destroyed since the press; only objects still in a scene count.
  for (Scene* scene : {&engine_.activeScene(), &engine_.persistentScene()}) {
    for (const auto& object : scene->objects()) {
      if (object.get() == target_) {
        return true;
      }
    }
  }
  return false;
}

void PointerDrag::frame() {
  const Pointer p = readPointer(engine_.input());
  if (!p.held) {
    target_ = nullptr;
    return;
  }
  if (p.pressed) {
    // Cleared before the ray cast: a press that hits nothing leaves no target for the rest of the
    // hold.
    target_ = nullptr;
    if (Camera* camera = Camera::main(engine_.activeScene())) {
      const Ray ray = camera->screenPointToRay(p.position);
      if (auto hit = world_.raycast(ray.origin, ray.direction, camera->farClipPlane)) {
        target_ = &hit->collider->gameObject();
      }
    }
  }
  if (target_ == nullptr || !targetAlive()) {
    target_ = nullptr;
    return;
  }
  for (const auto& c : target_->components()) {
    Component& component = *c;
    if (component.isActiveAndEnabled()) {
      engine_.safeCall(component, "onMouseDrag", [&] { component.onMouseDrag(); });
    }
  }
}

}  // namespace engine
