/*
 * Each frame, sets the opacity of marked renderers from how near their world-space boxes are to
 * the camera. NearFade::lateUpdate keeps a list of fade and renderer pairs, and passes each
 * through worldBounds and the CameraFade form of fadeOpacity, which measures the distance and
 * hands it to the plain three-number form. Marks are read again every frame, so changed distances
 * apply without a new search.
 */
#include "content/tunnel/near_fade.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"

namespace content {

float fadeOpacity(float distance, float nearDistance, float farDistance) {
  if (std::isnan(distance) || distance >= farDistance) {
    return 1.0f;
  }
  if (!(distance > nearDistance)) {
    return 0.0f;
  }
  // Getting here means nearDistance < distance < farDistance, so the divisor is positive. With 1.2
  // and 2.0, a distance of 1.4 gives t = 0.25 and an opacity of about 0.16.
  const float t = std::clamp((distance - nearDistance) / (farDistance - nearDistance), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

WorldBounds worldBounds(const engine::MeshRenderer& renderer) {
  const glm::vec3 lo = renderer.mesh->boundsMin();
  const glm::vec3 hi = renderer.mesh->boundsMax();
  const glm::mat4& m = renderer.transform().localToWorld();
  // The box of the eight turned corners: the turned centre, give or take the half size
  // carried by each axis's absolute share.
  const glm::vec3 mid = (lo + hi) * 0.5f;
  const glm::vec3 half = (hi - lo) * 0.5f;
  const glm::vec3 x(m[0]);
  const glm::vec3 y(m[1]);
  const glm::vec3 z(m[2]);
  const glm::vec3 centre = glm::vec3(m[3]) + x * mid.x + y * mid.y + z * mid.z;
  // Absolute values stop the axes' shares from cancelling: a cube of half size 1 turned 45 degrees
  // about z reaches 1.41 along x and y.
  const glm::vec3 reach = glm::abs(x) * half.x + glm::abs(y) * half.y + glm::abs(z) * half.z;
  return {centre - reach, centre + reach};
}

float distanceToBounds(const WorldBounds& bounds, const glm::vec3& point) {
  const glm::vec3 nearest = glm::clamp(point, bounds.min, bounds.max);
  return glm::length(point - nearest);
}

float fadeSize(const WorldBounds& bounds) {
  glm::vec3 e = bounds.max - bounds.min;
  // The two largest extents, by three swaps.
  if (e.x > e.y) {
    std::swap(e.x, e.y);
  }
  if (e.y > e.z) {
    std::swap(e.y, e.z);
  }
  if (e.x > e.y) {
    std::swap(e.x, e.y);
  }
  // Extents of 4, 1 and 2 are sorted to 1, 2, 4, giving the square root of 8, about 2.83.
  return std::sqrt(e.y * e.z);
}

float fadeOpacity(const CameraFade& fade, const WorldBounds& bounds, const glm::vec3& eye) {
  // Most marked things (the rails) leave their size out: no need to measure it.
  const float bySize = fade.perSize == 0.0f ? 0.0f : fade.perSize * fadeSize(bounds);
  const float nearDistance = std::max(fade.nearDistance, bySize);
  const float width = fade.farDistance - fade.nearDistance;
  // The width is kept when size moves the start: 1.2 to 2.0 with a bySize of 3 fades from 3.0 to
  // 3.8.
  return fadeOpacity(distanceToBounds(bounds, eye), nearDistance, nearDistance + width);
}

void NearFade::collectMarked(const engine::Transform& node, std::vector<Marked>& out) {
  engine::GameObject& object = node.gameObject();
  if (const auto* fade = object.getComponent<CameraFade>()) {
    if (auto* renderer = object.getComponent<engine::MeshRenderer>()) {
      out.push_back({fade, renderer});
    }
  }
  for (const engine::Transform* child : node.children()) {
    collectMarked(*child, out);
  }
}

void NearFade::lateUpdate() {
  if (root == nullptr) {
    return;
  }
  const uint64_t epoch = engine::GameObject::structureEpoch();
  // The list holds raw pointers, so it must be rebuilt before use once objects may have gone.
  if (markedRoot_ != root || markedEpoch_ != epoch) {
    marked_.clear();
    collectMarked(*root, marked_);
    markedRoot_ = root;
    markedEpoch_ = epoch;
  }
  const glm::vec3 eye = transform().position();
  for (const Marked& m : marked_) {
    // worldBounds dereferences the mesh; without one the opacity keeps its last value.
    if (m.renderer->mesh) {
      m.renderer->opacity = fadeOpacity(*m.fade, worldBounds(*m.renderer), eye);
    }
  }
}

}  // namespace content
