#pragma once

#include <glm/glm.hpp>

#include "content/scene_kit/particle_look.h"

namespace engine {
class ParticleSystem;
class Scene;
}  // namespace engine

namespace content {

// Sparks rising from a point (the cone opens upwards, world +y) and left behind in the world.
struct SparkFountainDef {
  glm::vec3 position{0.0f};  // world
  float rate = 70.0f;        // particles per second
  ParticleLook look{};
};

// Builds a "Sparks" object at the root inside its own scene build.
engine::ParticleSystem& buildSparkFountain(engine::Scene& scene, const SparkFountainDef& def);

}  // namespace content
