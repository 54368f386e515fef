#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

enum class LightType { Directional, Point };

// A light source. A directional light shines along its object's local +z; a point light sits at
// its object's position and fades to nothing at range.
class Light : public Component {
 public:
  LightType type = LightType::Directional;
  glm::vec3 color{1.0f};   // linear RGB
  float intensity = 1.0f;  // multiplier of color
  float range = 10.0f;     // world units, point lights only

  // World direction the light travels in (directional lights).
  glm::vec3 direction() const;
};

}  // namespace engine
