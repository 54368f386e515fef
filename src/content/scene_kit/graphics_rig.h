#pragma once

#include <memory>

class SettingsManager;
class VolumeSettings;

namespace engine {
class BloomEffect;
class Camera;
class GlowEffect;
class PostProcessLayer;
class PostProcessVolume;
class Scene;
struct PostProcessProfile;
}  // namespace engine

namespace content {

// The player's graphics settings behind a camera: the light glow, the full stack (bloom, colour
// grade, vignette) and the cheap bloom, all switched by one SettingsManager; beside them the
// player's sound volumes.
struct GraphicsRig {
  SettingsManager* settings = nullptr;
  VolumeSettings* sound = nullptr;  // the player's volumes, applied when the scene starts
  engine::GlowEffect* glow = nullptr;
  engine::PostProcessLayer* layer = nullptr;
  engine::PostProcessVolume* volume = nullptr;
  engine::BloomEffect* mobileBloom = nullptr;
  std::shared_ptr<engine::PostProcessProfile> profile;
};

// Adds the effects to the camera's object and the settings on an object "GraphicsSettings", in
// a build of its own: the settings' creation hook (the language choice) has run when this
// returns, unless an outer build is open. glowIntensity is the scene's glow strength.
GraphicsRig buildGraphicsRig(engine::Scene& scene, engine::Camera& camera,
                             float glowIntensity = 1.0f);

}  // namespace content
