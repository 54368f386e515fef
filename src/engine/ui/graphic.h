#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/component.h"
#include "engine/render/material.h"

namespace engine {

// Something drawn in a UI rectangle. color is RGBA 0..1; raycastTarget makes it catch pointer
// input for itself and its nearest widget above it in the tree.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;
  // Optional material whose properties ("_Val", "_Color1", "_Color2") a drawer may use.
  std::shared_ptr<Material> material;
};

}  // namespace engine
