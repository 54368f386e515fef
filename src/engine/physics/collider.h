#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/component.h"
#include "engine/render/mesh.h"

namespace engine {

class PhysicsWorld;

// A collision shape on an object. Triggers raise onTriggerEnter once when a contact begins
// (on both objects' components); the object's tag and layer identify it to the other side.
// The collider joins the engine's PhysicsWorld when created and leaves it when destroyed.
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Mesh };
  explicit Collider(Shape shape) : shape_(shape) {}
  ~Collider() override;
  Shape shape() const { return shape_; }

  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local frame

  // Registers with the engine's PhysicsWorld, if one is installed.
  void awake() override;
  // Leaves the world; no trigger event reaches or comes from this collider afterwards.
  void onDestroy() override;

 private:
  friend class PhysicsWorld;
  Shape shape_;
  PhysicsWorld* world_ = nullptr;  // set while registered; cleared by the world when it goes
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  glm::vec3 size{1.0f};  // full edge lengths, local units
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius = 0.5f;  // local units; scaled by the largest axis of the object's scale
};

class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Shape::Mesh) {}
  std::shared_ptr<Mesh> mesh;
  // Collide as the mesh's convex hull. Always so on an object with a Rigidbody; otherwise the
  // exact triangles are used (static or moved by its transform).
  bool convex = false;
};

}  // namespace engine
