#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace content {

// Cosmetic motion of an item's visible part: a steady turn about a local axis and an optional
// growth (the spawn burst). Never draws from the shared random source.
class ItemMotion : public engine::Component {
 public:
  glm::vec3 axis{0.0f, 1.0f, 0.0f};  // local axis of the turn
  float degreesPerSecond = 0.0f;
  float growPerSecond = 0.0f;  // added to the uniform scale every second
  float maxScale = 1.0f;

  void update() override;
};

}  // namespace content
