#pragma once

#include <glm/glm.hpp>

namespace engine {

// True when the box (in the space that modelViewProjection maps to clip space) lies wholly
// beyond one of the six planes of the view volume, so drawing it cannot colour a pixel. A box
// that merely spans several planes is kept; NaN or infinite input keeps it too, and it is drawn.
bool boxOutsideView(const glm::mat4& modelViewProjection, const glm::vec3& boxMin,
                    const glm::vec3& boxMax);

}  // namespace engine
