/*
 * Sets the opacity of marked renderers from their distance to a viewpoint. On each lateUpdate()
 * the tree under root is walked; each mesh's local bounds become a world box, and the distance to
 * that box becomes an opacity. The walk overwrites the opacity each time, so a value set elsewhere
 * on a marked renderer does not last.
 */
#include "content/tunnel/near_fade.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"

namespace content {
namespace {

void fadeTree(const engine::Transform& node, const glm::vec3& eye) {
  engine::GameObject& object = node.gameObject();
  if (const auto* fade = object.getComponent<CameraFade>()) {
    // worldBounds() needs a mesh, so a renderer without one is left alone; its children are still
    // visited.
    if (auto* renderer = object.getComponent<engine::MeshRenderer>(); renderer && renderer->mesh) {
      renderer->opacity = fadeOpacity(*fade, worldBounds(*renderer), eye);
    }
  }
  for (const engine::Transform* child : node.children()) {
    fadeTree(*child, eye);
  }
}

}  // namespace

float fadeOpacity(float distance, float nearDistance, float farDistance) {
  if (std::isnan(distance) || distance >= farDistance) {
    return 1.0f;
  }
  // If farDistance <= nearDistance, whatever passed the first test ends here, so the division
  // below never gets a zero or negative width.
  if (!(distance > nearDistance)) {
    return 0.0f;
  }
  const float t = std::clamp((distance - nearDistance) / (farDistance - nearDistance), 0.0f, 1.0f);
  // Smoothstep: from 2 to 4, distance 2.5 gives t = 0.25 and opacity 0.156.
  return t * t * (3.0f - 2.0f * t);
}

WorldBounds worldBounds(const engine::MeshRenderer& renderer) {
  const glm::vec3 lo = renderer.mesh->boundsMin();
  const glm::vec3 hi = renderer.mesh->boundsMax();
  const glm::mat4& m = renderer.transform().localToWorld();
  WorldBounds out{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
  // The three bits of corner pick low or high per axis. All eight are needed, since under rotation
  // any corner may be the outermost.
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 local{(corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                          (corner & 4) ? hi.z : lo.z};
    const glm::vec3 world = glm::vec3(m * glm::vec4(local, 1.0f));
    out.min = glm::min(out.min, world);
    out.max = glm::max(out.max, world);
  }
  return out;
}

float distanceToBounds(const WorldBounds& bounds, const glm::vec3& point) {
  const glm::vec3 nearest = glm::clamp(point, bounds.min, bounds.max);
  return glm::length(point - nearest);
}

float fadeSize(const WorldBounds& bounds) {
  glm::vec3 e = bounds.max - bounds.min;
  // Sorted ascending, y and z hold the two longest edges: 1 x 4 x 9 gives sqrt(36) = 6.
  std::sort(&e.x, &e.x + 3);
  return std::sqrt(e.y * e.z);
}

float fadeOpacity(const CameraFade& fade, const WorldBounds& bounds, const glm::vec3& eye) {
  // With distances 1.2 and 2, perSize 0.5 and size 6, the fade runs from 3 to 3.8.
  const float nearDistance = std::max(fade.nearDistance, fade.perSize * fadeSize(bounds));
  const float width = fade.farDistance - fade.nearDistance;
  return fadeOpacity(distanceToBounds(bounds, eye), nearDistance, nearDistance + width);
}

void NearFade::lateUpdate() {
  if (root != nullptr) {
    fadeTree(*root, transform().position());
  }
}

}  // namespace content
