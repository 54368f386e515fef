#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/scene_kit/torus_mesh.h"

namespace engine {
class Material;
class MeshRenderer;
class Scene;
class Transform;
}  // namespace engine

namespace content {

class Spin;

// The surface of a glowing torus: a panel texture on the "glow" shader, whose seams glow.
struct GlowLook {
  glm::vec4 color{1.0f};      // "_Color"
  glm::vec4 glowColor{1.0f};  // "_MKGlowTexColor"
};

// A spinning, glowing torus: the check and preview scenes' centrepiece.
struct GlowTorusDef {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // in the parent
  TorusMeshDef mesh{};
  const char* texture = "";  // registered panel texture: "_MainTex" and "_MKGlowTex"
  GlowLook look{};
  float glowStrength = 0.4f;       // "_MKGlowTexStrength"
  float degreesPerSecond = 30.0f;  // spin about the torus's own axis (local z)
};

struct GlowTorus {
  engine::MeshRenderer* renderer = nullptr;  // its shared material is the torus's own
  Spin* spin = nullptr;
};

// Builds a "Torus" object under parent (nullptr = root) inside its own scene build.
GlowTorus buildGlowTorus(engine::Scene& scene, const GlowTorusDef& def,
                         engine::Transform* parent = nullptr);

// Puts a look on a torus's material.
void applyGlowLook(engine::Material& material, const GlowLook& look);

}  // namespace content
