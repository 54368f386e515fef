#pragma once

namespace engine {

class Engine;
class GameObject;
class PhysicsWorld;

// Pointer drags on objects: a press (left mouse button or a first finger) that lands on a
// collider, seen through the main camera, makes that object the drag target; every frame while
// the press is held its components get onMouseDrag. Releasing ends the drag.
class PointerDrag {
 public:
  PointerDrag(Engine& engine, PhysicsWorld& world) : engine_(engine), world_(world) {}

  // Once per frame, after the platform has written the input.
  void frame();
  GameObject* target() const { return target_; }

 private:
  bool targetAlive() const;

  Engine& engine_;
  PhysicsWorld& world_;
  GameObject* target_ = nullptr;
};

}  // namespace engine
