#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/particle_system.h"

namespace content {

// How the particles of one system look and move, apart from how they are emitted (rate,
// bursts, space and cap stay with the caller). The defaults are the particle system's own.
struct ParticleLook {
  engine::FloatRange lifetime{1.0f, 1.0f};  // seconds
  engine::FloatRange speed{5.0f, 5.0f};     // world units per second
  engine::FloatRange size{1.0f, 1.0f};      // world units
  float coneAngle = 25.0f;                  // degrees from local +z
  float shapeRadius = 0.0f;                 // world units
  float gravity = 0.0f;                     // multiples of 9.81 world units/s² down
  glm::vec4 color{1.0f};                    // start colour
  std::vector<engine::ColorKey> colors{};   // over the lifetime; empty = constant
  float sizeStart = 1.0f;                   // size over the lifetime, times the start size
  float sizeEnd = 1.0f;
};

// Sets every field of the look on ps.
void applyLook(engine::ParticleSystem& ps, const ParticleLook& look);

}  // namespace content
