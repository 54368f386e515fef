#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/hook_list.h"

namespace engine {

class Collider;
class Engine;
class PointerDrag;
class Rigidbody;

// Bit mask of GameObject::layer values: bit n selects layer n (0..31).
using LayerMask = uint32_t;
constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
constexpr LayerMask layerBit(int layer) {
  return layer >= 0 && layer < 32 ? (1u << static_cast<unsigned>(layer)) : 0u;
}

// The first collider a ray meets.
struct RaycastHit {
  glm::vec3 point{0.0f};         // world position
  glm::vec3 normal{0.0f};        // unit surface normal at the point, world space
  float distance = 0.0f;         // world units from the ray's origin
  Collider* collider = nullptr;  // owned by its object; valid until that object is destroyed
};

// Collision, triggers, ray casts and rigid bodies for every enabled collider of the active
// and the kept scenes whose object is active in the hierarchy. Each fixed step: poses are
// read from the scene graph, bodies are simulated and written back, trigger contacts that
// begin or end raise onTriggerEnter / onTriggerExit on every component of both objects.
// A contact counts when the shapes touch (narrow-phase distance <= 0), not when only their
// bounds overlap. At least one of the two colliders must be a trigger.
class PhysicsWorld {
 public:
  explicit PhysicsWorld(Engine& engine);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  // Creates the world, registers it in engine.services() (which owns it) and steps it on the
  // engine's fixed step. Colliders that already exist in the engine's scenes join it.
  static PhysicsWorld& install(Engine& engine);

  // One simulation step of dt seconds (the engine's fixed step calls it).
  void step(float dt);
  // Closest collider on the ray from origin along direction (normalised here) within
  // maxDistance, among colliders whose object's layer is in layerMask. Triggers are hit too.
  std::optional<RaycastHit> raycast(const glm::vec3& origin, const glm::vec3& direction,
                                    float maxDistance, LayerMask layerMask = kAllLayers);

  // The first solid collider (not a trigger) that a sphere of radius meets when it moves from
  // origin along direction (normalised here) up to maxDistance, among colliders whose object's
  // layer is in layerMask; distance is how far the sphere's centre got. Colliders the sphere
  // already overlaps at origin are not reported.
  std::optional<RaycastHit> sphereCast(const glm::vec3& origin, float radius,
                                       const glm::vec3& direction, float maxDistance,
                                       LayerMask layerMask = kAllLayers);

  // World units per second squared; (0, -9.81, 0) by default.
  glm::vec3 gravity() const { return gravity_; }
  void setGravity(const glm::vec3& g);

  // Called by the components themselves (creation and destroy hooks).
  void add(Collider& collider);
  void remove(Collider& collider);
  void add(Rigidbody& body);
  void remove(Rigidbody& body);

  // Colliders registered (in the simulation or waiting to be active).
  size_t colliderCount() const;
  // Trigger contacts currently touching.
  size_t contactCount() const;
  // Drags of the pointer on colliders (run every frame by install's frame hook).
  PointerDrag& pointerDrag() { return *pointerDrag_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::unique_ptr<PointerDrag> pointerDrag_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  HookHandle stepHook_;  // steps the world while it exists
  HookHandle dragHook_;  // moves the dragged body every frame
};

}  // namespace engine
