#pragma once

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "content/tunnel/tunnel_config.h"

namespace engine {
class Camera;
class Scene;
class Transform;
}  // namespace engine

namespace content {

// How the viewpoint looks down the tube: its pose in the parent and its lens.
struct TubeViewpoint {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 70.0f;  // vertical, degrees
};

// The "Main Camera" of a tube scene under parent (nullptr = root), lit from inside the tube: a
// light that travels with the camera and one further down the tube, the level's fog and ambient
// light. The camera looks along its own +z; point it down the tube (+x) with the rotation.
engine::Camera& buildTubeView(engine::Scene& scene, const TunnelPalette& palette,
                              const TubeViewpoint& viewpoint, engine::Transform* parent = nullptr);

}  // namespace content
