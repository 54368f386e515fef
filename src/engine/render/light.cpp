/*
 * Turns a light's local +z axis into a unit-length world direction.
 */
#include "engine/render/light.h"

#include "engine/transform.h"

namespace engine {

glm::vec3 Light::direction() const {
  return glm::normalize(transform().transformDirection(glm::vec3(0.0f, 0.0f, 1.0f)));
}

}  // namespace engine
