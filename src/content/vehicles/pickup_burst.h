#pragma once

namespace engine {
class ParticleSystem;
class Scene;
class Transform;
}  // namespace engine

namespace content {

// The spray of sparks when the vehicle takes a cube, a crazy item or a spiky block: the
// collision component's `ParticleDestruction`. Not playing; its own material's "_EmissionColor"
// is re-tinted from the touched item before each play.
engine::ParticleSystem& buildPickupBurst(engine::Scene& scene, engine::Transform* parent);

}  // namespace content
