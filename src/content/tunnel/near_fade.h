#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/component.h"

namespace engine {
class Camera;
class MeshRenderer;
class Transform;
}  // namespace engine

namespace content {

// Marks a renderer (on the same object) that fades out as it nears the run's camera, so that
// nothing passing the viewpoint fills the picture. Distances are world units from the camera to
// the nearest point of the renderer's bounds.
class CameraFade final : public engine::Component {
 public:
  float nearDistance = 1.2f;  // at or below: not drawn
  float farDistance = 2.0f;   // at or beyond: fully drawn
  // Larger things go sooner: the fade starts at least this many times the object's size (see
  // fadeSize) away, and takes as long as from nearDistance to farDistance. 0: sizes don't count.
  float perSize = 0.0f;
};

// On the run's camera: after every frame's motion, sets the opacity of each CameraFade-marked
// renderer under root from its distance to this camera.
class NearFade : public engine::Component {
 public:
  engine::Transform* root = nullptr;  // the tunnel's world; nullptr: nothing fades

  void lateUpdate() override;

 private:
  struct Marked {
    const CameraFade* fade;
    engine::MeshRenderer* renderer;
  };
  static void collectMarked(const engine::Transform& node, std::vector<Marked>& out);

  // The marked renderers under root, found again only when the object trees changed (most
  // frames they don't, and the tube holds hundreds of objects).
  std::vector<Marked> marked_;
  const engine::Transform* markedRoot_ = nullptr;
  uint64_t markedEpoch_ = 0;
};

// Opacity for a distance: 0 up to nearDistance, 1 from farDistance, smooth in between. NaN
// distances count as far (drawn); a range with far <= near is a hard cut at near.
float fadeOpacity(float distance, float nearDistance, float farDistance);

// World-space box of a renderer's mesh bounds under its object's transform.
struct WorldBounds {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
};
WorldBounds worldBounds(const engine::MeshRenderer& renderer);

// Distance from point to the box (0 inside it).
float distanceToBounds(const WorldBounds& bounds, const glm::vec3& point);

// The side of a square as large as the box's largest face, world units.
float fadeSize(const WorldBounds& bounds);

// Opacity of a marked renderer seen from eye.
float fadeOpacity(const CameraFade& fade, const WorldBounds& bounds, const glm::vec3& eye);

}  // namespace content
