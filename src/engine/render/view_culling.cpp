#include "engine/render/view_culling.h"

namespace engine {

bool boxOutsideView(const glm::mat4& modelViewProjection, const glm::vec3& boxMin,
                    const glm::vec3& boxMax) {
  // Per plane (-x, +x, -y, +y, near, far): how many corners lie beyond it.
  int beyond[6] = {0, 0, 0, 0, 0, 0};
  for (int c = 0; c < 8; ++c) {
    const glm::vec4 corner((c & 1) != 0 ? boxMax.x : boxMin.x, (c & 2) != 0 ? boxMax.y : boxMin.y,
                           (c & 4) != 0 ? boxMax.z : boxMin.z, 1.0f);
    const glm::vec4 q = modelViewProjection * corner;
    // Comparisons with NaN are false: such a corner is beyond no plane.
    beyond[0] += q.x < -q.w ? 1 : 0;
    beyond[1] += q.x > q.w ? 1 : 0;
    beyond[2] += q.y < -q.w ? 1 : 0;
    beyond[3] += q.y > q.w ? 1 : 0;
    beyond[4] += q.z < -q.w ? 1 : 0;
    beyond[5] += q.z > q.w ? 1 : 0;
  }
  for (int n : beyond) {
    if (n == 8) {
      return true;
    }
  }
  return false;
}

}  // namespace engine
