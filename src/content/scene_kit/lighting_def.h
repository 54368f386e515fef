#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/light.h"
#include "engine/render/render_settings.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace content {

// One light. Directional lights shine along their own +z; point lights use the position.
struct LightDef {
  const char* name = "Light";
  engine::LightType type = engine::LightType::Directional;
  glm::vec3 position{0.0f};  // in the parent, the world when there is none
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float range = 10.0f;  // world units, point lights only
};

// The scene's ambient light and optional linear fog, on a "RenderSettings" object.
struct AmbienceDef {
  glm::vec3 ambient{0.2f, 0.2f, 0.25f};
  bool fog = false;
  glm::vec3 fogColor{0.0f};
  float fogStart = 10.0f;  // world units: clear up to here
  float fogEnd = 100.0f;   // world units: all fog from here
};

// Each builds its object under parent (nullptr = root) inside its own scene build.
engine::Light& buildLight(engine::Scene& scene, const LightDef& def,
                          engine::Transform* parent = nullptr);
engine::RenderSettings& buildAmbience(engine::Scene& scene, const AmbienceDef& def);

}  // namespace content
