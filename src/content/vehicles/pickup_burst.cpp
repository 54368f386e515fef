/*
 * Builds a one-shot particle system that waits under the given parent, with a material made anew
 * on each call so that tinting one burst leaves the others alone.
 */
#include "content/vehicles/pickup_burst.h"

#include <memory>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"

namespace content {

engine::ParticleSystem& buildPickupBurst(engine::Scene& scene, engine::Transform* parent) {
  scene.beginBuild();
  auto& ps = scene.createObject("PickupBurst", parent).addComponent<engine::ParticleSystem>();
  ps.playOnAwake = false;
  ps.loop = false;
  ps.duration = 0.1f;  // short: the next pickup plays it again
  ps.rateOverTime = 0.0f;
  ps.bursts = {{0.0f, 40}};
  // Room for four bursts of 40: sparks live up to 0.5 seconds, so several quick pickups can
  // overlap.
  ps.maxParticles = 160;
  ps.shape = engine::ParticleShape::Sphere;
  ps.shapeRadius = 0.1f;
  // Sparks stay where they were born instead of being carried along with the parent.
  ps.simulationSpace = engine::SimulationSpace::World;
  ps.startLifetime = {0.25f, 0.5f};
  ps.startSpeed = {1.5f, 3.5f};
  ps.startSize = {0.04f, 0.09f};
  ps.startColor = glm::vec4(0.3f, 0.3f, 0.3f, 1.0f);  // the tint does the colouring
  ps.sizeEnd = 0.3f;
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
  auto material = std::make_shared<engine::Material>("particle");
  material->name = "PickupBurst";
  material->setTexture("_MainTex", "particle_dot");
  ps.material = material;
  scene.endBuild();
  return ps;
}

}  // namespace content
