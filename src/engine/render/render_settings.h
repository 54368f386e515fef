#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

class Engine;

enum class FogMode { Linear, Exponential };

// Scene-wide lighting and fog; one per scene on any object. The renderer uses the active scene's,
// else the kept objects', else the defaults below.
class RenderSettings : public Component {
 public:
  glm::vec3 ambientLight{0.2f, 0.2f, 0.25f};  // linear RGB added to every lit surface
  bool fog = false;
  FogMode fogMode = FogMode::Exponential;
  glm::vec3 fogColor{0.0f};
  float fogDensity = 0.02f;  // per world unit, exponential fog
  float fogStart = 10.0f;    // world units, linear fog
  float fogEnd = 100.0f;     // world units, linear fog

  // The settings that apply this frame, or nullptr for the defaults.
  static const RenderSettings* find(Engine& engine);
};

}  // namespace engine
