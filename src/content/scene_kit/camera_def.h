#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
class BloomEffect;
class Camera;
class GlowEffect;
class Scene;
class Transform;
}  // namespace engine

namespace content {

// The glow and bloom behind a camera, for scenes that show off the neon look.
struct CameraGlowDef {
  float glowIntensity = 1.0f;  // multiplier of the selective glow
  float bloomIntensity = 4.0f;
  float bloomThreshold = 0.75f;  // brightness where the bloom starts
  float bloomDiffusion = 7.0f;   // levels of blur
};

// A scene's "Main Camera" (tagged "MainCamera"). The pose is in the parent, the world when
// there is none; the camera looks along its own +z.
struct CameraDef {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.3f;      // world units
  float farClip = 1000.0f;    // world units
  glm::vec4 background{0.0f, 0.0f, 0.0f, 1.0f};
  bool glow = false;  // add the glow and bloom effects below
  CameraGlowDef effects{};
};

// What buildCamera made; glow and bloom are null without effects.
struct CameraRig {
  engine::Camera* camera = nullptr;
  engine::GlowEffect* glow = nullptr;
  engine::BloomEffect* bloom = nullptr;
};

// Builds the camera object under parent (nullptr = root) inside its own scene build.
CameraRig buildCamera(engine::Scene& scene, const CameraDef& def,
                      engine::Transform* parent = nullptr);

}  // namespace content
