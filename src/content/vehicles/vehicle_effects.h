#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
class Material;
class ParticleSystem;
class Scene;
class Transform;
}  // namespace engine

// Particle effects of a run around the vehicle, in the vehicle model's frame (forward +x, up +y,
// left +z). Every builder opens its own scene build, so it may be called inside or outside one.
namespace content {

// Object names of the effects, so scene set-up and tests can find them.
inline constexpr const char* kSideTrailLeftName = "SideTrailL";
inline constexpr const char* kSideTrailRightName = "SideTrailR";
inline constexpr const char* kSpeedCloudName = "SpeedCloud";
inline constexpr const char* kExplosionName = "Explosion";
inline constexpr const char* kFireExplosionName = "FireExplosion";
inline constexpr const char* kEngineTrailName = "EngineTrail";

// Sparks streaming backwards from one side (left = +z) of the vehicle: the run's `psl` / `psr`.
// Playing with emission off; the run switches emission on while turning. Placed beside the
// model's hull as if parent were the model's holder; the caller moves it for other parents.
// Keep it outside the model so switching the model's particles back on leaves it alone.
engine::ParticleSystem& buildSideTrail(engine::Scene& scene, engine::Transform* parent, bool left);

// Streaks rushing past the vehicle while the speed is boosted: the run's `cloud`. Playing with
// emission off, local to parent (it follows the steering).
engine::ParticleSystem& buildSpeedCloud(engine::Scene& scene, engine::Transform* parent);

// A plain explosion (flash, sparks, smoke) under one "Explosion" object, for `explosion`. Not
// playing; play() on each member fires one burst, and again once the burst has gone out.
std::vector<engine::ParticleSystem*> buildExplosion(engine::Scene& scene,
                                                    engine::Transform* parent);

// A fire explosion (flash, fireball, embers, dark smoke) under one "FireExplosion" object, for
// `explosionFire`; played like buildExplosion's.
std::vector<engine::ParticleSystem*> buildFireExplosion(engine::Scene& scene,
                                                        engine::Transform* parent);

// The always-on exhaust glow of a model: a "EngineTrail" child of parent at localPosition,
// streaming along -x, tinted with the hue of glow (a shared glow material, may be null).
// size is the particles' start size in world units.
engine::ParticleSystem& buildEngineTrail(engine::Scene& scene, engine::Transform& parent,
                                         const glm::vec3& localPosition,
                                         std::shared_ptr<engine::Material> glow, float size);

// Keeps a particle system's start colour on the hue of a glow material, so a colour picked in
// the garage shows in the exhaust too. Reads the material every frame; both set by the builder.
class GlowTint : public engine::Component {
 public:
  std::shared_ptr<engine::Material> source;  // shared glow material, read-only here
  engine::ParticleSystem* target = nullptr;  // on this object or below it
  float whiten = 0.3f;                       // 0 = pure hue, 1 = white

  void awake() override { update(); }
  void update() override;

  // Start colour for a glow colour: its hue at full brightness, mixed toward white.
  static glm::vec4 tintFor(const glm::vec4& glow, float whiten);
};

}  // namespace content
