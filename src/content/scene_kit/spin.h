#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace content {

// Turns its object steadily about one of its own axes.
class Spin : public engine::Component {
 public:
  glm::vec3 axis{0.0f, 0.0f, 1.0f};  // local
  float degreesPerSecond = 30.0f;

  void update() override;
};

}  // namespace content
