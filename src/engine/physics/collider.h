#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/component.h"
#include "engine/render/mesh.h"

namespace engine {

// A collision shape on an object. Triggers raise onTriggerEnter once when a contact begins
// (on both objects' components); the object's tag and layer identify it to the other side.
class Collider : public Component {
 public:
  enum class Shape { Box, Sphere, Mesh };
  explicit Collider(Shape shape) : shape_(shape) {}
  Shape shape() const { return shape_; }

  bool isTrigger = false;
  glm::vec3 center{0.0f};  // in the object's local frame

 private:
  Shape shape_;
};

class BoxCollider : public Collider {
 public:
  BoxCollider() : Collider(Shape::Box) {}
  glm::vec3 size{1.0f};  // full edge lengths, local units
};

class SphereCollider : public Collider {
 public:
  SphereCollider() : Collider(Shape::Sphere) {}
  float radius = 0.5f;  // local units
};

class MeshCollider : public Collider {
 public:
  MeshCollider() : Collider(Shape::Mesh) {}
  std::shared_ptr<Mesh> mesh;
};

}  // namespace engine
