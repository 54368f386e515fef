#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"

namespace engine {

// Something drawn in a UI rectangle. color is RGBA 0..1; raycastTarget makes it catch pointer
// input for itself and its nearest widget above it in the tree.
class Graphic : public Component {
 public:
  glm::vec4 color{1.0f};
  bool raycastTarget = true;
};

}  // namespace engine
