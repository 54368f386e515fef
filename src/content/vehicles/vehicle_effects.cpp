#include "content/vehicles/vehicle_effects.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {
namespace {

// The emitters' cones open around local +z; this turn about y points them backwards along -x,
// and yawDegrees more turns them toward +z.
glm::quat facingBack(float yawDegrees = 0.0f) {
  return engine::angleAxis(yawDegrees - 90.0f, {0.0f, 1.0f, 0.0f});
}
// One burst cycle of an explosion: short, so a second hit soon after plays it again.
constexpr float kBurstCycle = 0.1f;

std::shared_ptr<engine::Material> smokeMaterial() {
  auto m = std::make_shared<engine::Material>("particle_alpha_blended");
  m->name = "VehicleSmoke";
  m->setTexture("_MainTex", "particle_dot");
  return m;
}

engine::ParticleSystem& addSystem(engine::Scene& scene, engine::Transform* parent,
                                  std::string name) {
  auto& object = scene.createObject(std::move(name), parent);
  return object.addComponent<engine::ParticleSystem>();
}

// A one-shot burst in world space: waits for play().
engine::ParticleSystem& addBurst(engine::Scene& scene, engine::Transform& parent, std::string name,
                                 int count) {
  auto& ps = addSystem(scene, &parent, std::move(name));
  ps.playOnAwake = false;
  ps.loop = false;
  ps.duration = kBurstCycle;
  ps.rateOverTime = 0.0f;
  ps.bursts = {{0.0f, count}};
  ps.shape = engine::ParticleShape::Sphere;
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.maxParticles = count * 3;
  return ps;
}

}  // namespace

glm::vec4 GlowTint::tintFor(const glm::vec4& glow, float whiten) {
  const glm::vec3 rgb = glm::max(glm::vec3(glow), glm::vec3(0.0f));
  const float peak = std::max({rgb.r, rgb.g, rgb.b});
  const glm::vec3 hue = peak > 1e-4f ? rgb / peak : glm::vec3(1.0f);
  return glm::vec4(glm::mix(hue, glm::vec3(1.0f), std::clamp(whiten, 0.0f, 1.0f)), 1.0f);
}

void GlowTint::update() {
  if (!source || target == nullptr) {
    return;
  }
  target->startColor = tintFor(source->color("_MKGlowTexColor", glm::vec4(1.0f)), whiten);
}

engine::ParticleSystem& buildSideTrail(engine::Scene& scene, engine::Transform* parent, bool left) {
  scene.beginBuild();
  auto& ps = addSystem(scene, parent, left ? kSideTrailLeftName : kSideTrailRightName);
  ps.transform().setLocalPosition({-0.12f, -0.02f, left ? 0.24f : -0.24f});
  // Backwards and a little outwards, so the sparks peel off the side in a turn.
  ps.transform().setLocalRotation(facingBack(left ? 12.0f : -12.0f));
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.emissionEnabled = false;
  ps.rateOverTime = 70.0f;
  ps.startLifetime = {0.2f, 0.45f};
  ps.startSpeed = {1.2f, 2.6f};
  ps.startSize = {0.025f, 0.05f};
  ps.coneAngle = 14.0f;
  ps.shapeRadius = 0.02f;
  ps.gravityModifier = 0.05f;
  ps.startColor = glm::vec4(1.0f, 0.85f, 0.45f, 1.0f);
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)},
                          {0.5f, glm::vec4(1.0f, 0.55f, 0.2f, 0.9f)},
                          {1.0f, glm::vec4(0.8f, 0.2f, 0.05f, 0.0f)}};
  ps.sizeEnd = 0.3f;
  ps.maxParticles = 120;
  scene.endBuild();
  return ps;
}

engine::ParticleSystem& buildSpeedCloud(engine::Scene& scene, engine::Transform* parent) {
  scene.beginBuild();
  auto& ps = addSystem(scene, parent, kSpeedCloudName);
  // Born ahead of the vehicle on a wide ring, they rush back past it.
  ps.transform().setLocalPosition({0.9f, 0.05f, 0.0f});
  ps.transform().setLocalRotation(facingBack());
  ps.simulationSpace = engine::SimulationSpace::Local;
  ps.emissionEnabled = false;
  ps.rateOverTime = 420.0f;
  ps.startLifetime = {0.15f, 0.25f};
  ps.startSpeed = {8.0f, 12.0f};
  ps.startSize = {0.012f, 0.028f};
  ps.coneAngle = 1.0f;
  ps.shapeRadius = 0.7f;
  ps.startColor = glm::vec4(0.75f, 0.9f, 1.0f, 0.9f);
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                          {0.15f, glm::vec4(1.0f)},
                          {1.0f, glm::vec4(0.6f, 0.8f, 1.0f, 0.0f)}};
  ps.sizeEnd = 0.6f;
  ps.maxParticles = 160;
  scene.endBuild();
  return ps;
}

std::vector<engine::ParticleSystem*> buildExplosion(engine::Scene& scene,
                                                    engine::Transform* parent) {
  scene.beginBuild();
  auto& root = scene.createObject(kExplosionName, parent);
  std::vector<engine::ParticleSystem*> out;

  auto& flash = addBurst(scene, root.transform(), "Flash", 2);
  flash.startLifetime = {0.18f, 0.22f};
  flash.startSpeed = {0.0f, 0.0f};
  flash.startSize = {0.9f, 1.1f};
  flash.startColor = glm::vec4(0.8f, 0.95f, 1.0f, 1.0f);
  flash.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.3f, 0.6f, 1.0f, 0.0f)}};
  flash.sizeStart = 0.5f;
  flash.sizeEnd = 1.6f;
  out.push_back(&flash);

  auto& sparks = addBurst(scene, root.transform(), "Sparks", 70);
  sparks.startLifetime = {0.35f, 0.7f};
  sparks.startSpeed = {1.2f, 3.2f};
  sparks.startSize = {0.03f, 0.07f};
  sparks.shapeRadius = 0.08f;
  sparks.gravityModifier = 0.15f;
  sparks.startColor = glm::vec4(0.85f, 0.95f, 1.0f, 1.0f);
  sparks.colorOverLifetime = {{0.0f, glm::vec4(1.0f)},
                              {0.6f, glm::vec4(0.4f, 0.8f, 1.0f, 0.8f)},
                              {1.0f, glm::vec4(0.1f, 0.3f, 1.0f, 0.0f)}};
  sparks.sizeEnd = 0.4f;
  out.push_back(&sparks);

  auto& smoke = addBurst(scene, root.transform(), "Smoke", 22);
  smoke.material = smokeMaterial();
  smoke.startLifetime = {0.8f, 1.4f};
  smoke.startSpeed = {0.3f, 0.9f};
  smoke.startSize = {0.2f, 0.35f};
  smoke.shapeRadius = 0.15f;
  smoke.startColor = glm::vec4(0.45f, 0.47f, 0.52f, 0.7f);
  smoke.colorOverLifetime = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                             {0.15f, glm::vec4(1.0f)},
                             {1.0f, glm::vec4(0.6f, 0.6f, 0.65f, 0.0f)}};
  smoke.sizeEnd = 1.7f;
  out.push_back(&smoke);
  scene.endBuild();
  return out;
}

std::vector<engine::ParticleSystem*> buildFireExplosion(engine::Scene& scene,
                                                        engine::Transform* parent) {
  scene.beginBuild();
  auto& root = scene.createObject(kFireExplosionName, parent);
  std::vector<engine::ParticleSystem*> out;

  auto& flash = addBurst(scene, root.transform(), "Flash", 2);
  flash.startLifetime = {0.2f, 0.25f};
  flash.startSpeed = {0.0f, 0.0f};
  flash.startSize = {0.8f, 0.95f};
  flash.startColor = glm::vec4(1.0f, 0.85f, 0.5f, 1.0f);
  flash.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.0f, 0.0f)}};
  flash.sizeStart = 0.5f;
  flash.sizeEnd = 1.5f;
  out.push_back(&flash);

  auto& fireball = addBurst(scene, root.transform(), "Fireball", 45);
  fireball.startLifetime = {0.45f, 0.8f};
  fireball.startSpeed = {0.4f, 1.6f};
  fireball.startSize = {0.18f, 0.32f};
  fireball.shapeRadius = 0.12f;
  fireball.gravityModifier = -0.05f;  // hot gas rises
  fireball.startColor = glm::vec4(1.0f, 0.9f, 0.6f, 1.0f);
  fireball.colorOverLifetime = {{0.0f, glm::vec4(1.0f)},
                                {0.3f, glm::vec4(1.0f, 0.55f, 0.15f, 1.0f)},
                                {0.7f, glm::vec4(0.85f, 0.15f, 0.03f, 0.6f)},
                                {1.0f, glm::vec4(0.3f, 0.02f, 0.0f, 0.0f)}};
  fireball.sizeEnd = 1.8f;
  out.push_back(&fireball);

  auto& embers = addBurst(scene, root.transform(), "Embers", 60);
  embers.startLifetime = {0.5f, 1.1f};
  embers.startSpeed = {2.0f, 5.0f};
  embers.startSize = {0.025f, 0.05f};
  embers.shapeRadius = 0.06f;
  embers.gravityModifier = 0.3f;
  embers.startColor = glm::vec4(1.0f, 0.75f, 0.3f, 1.0f);
  embers.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.25f, 0.0f, 0.0f)}};
  embers.sizeEnd = 0.5f;
  out.push_back(&embers);

  auto& smoke = addBurst(scene, root.transform(), "Smoke", 26);
  smoke.material = smokeMaterial();
  smoke.startLifetime = {1.0f, 1.6f};
  smoke.startSpeed = {0.3f, 0.8f};
  smoke.startSize = {0.25f, 0.4f};
  smoke.shapeRadius = 0.15f;
  smoke.gravityModifier = -0.03f;
  smoke.startColor = glm::vec4(0.16f, 0.13f, 0.12f, 0.8f);
  smoke.colorOverLifetime = {{0.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)},
                             {0.25f, glm::vec4(1.0f)},
                             {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
  smoke.sizeEnd = 1.8f;
  out.push_back(&smoke);
  scene.endBuild();
  return out;
}

engine::ParticleSystem& buildEngineTrail(engine::Scene& scene, engine::Transform& parent,
                                         const glm::vec3& localPosition,
                                         std::shared_ptr<engine::Material> glow, float size) {
  scene.beginBuild();
  auto& ps = addSystem(scene, &parent, kEngineTrailName);
  ps.transform().setLocalPosition(localPosition);
  ps.transform().setLocalRotation(facingBack());
  // World space, so a turn of the vehicle leaves a curved trail behind it.
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.rateOverTime = 50.0f;
  ps.startLifetime = {0.25f, 0.4f};
  ps.startSpeed = {0.9f, 1.3f};
  ps.startSize = {size * 0.8f, size * 1.2f};
  ps.coneAngle = 4.0f;
  ps.shapeRadius = size * 0.15f;
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)},
                          {0.4f, glm::vec4(1.0f, 1.0f, 1.0f, 0.6f)},
                          {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
  ps.sizeStart = 1.0f;
  ps.sizeEnd = 0.25f;
  ps.maxParticles = 60;
  if (glow) {
    auto& tint = ps.gameObject().addComponent<GlowTint>();
    tint.source = std::move(glow);
    tint.target = &ps;
  }
  scene.endBuild();
  return ps;
}

}  // namespace content
