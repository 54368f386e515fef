#include "content/vehicles/vehicle_preview.h"

#include <string>

#include "content/vehicles/vehicle_mesh_builder.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/engine.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/procedural_textures.h"
#include "engine/render/render_settings.h"
#include "engine/render/texture_registry.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {
namespace {

constexpr const char* kStageTexture = "vehicle_preview_stage";
constexpr float kSpacing = 0.75f;  // world units between the models' centres

}  // namespace

void buildVehiclePreviewScene(engine::Scene& scene) {
  auto& textures = engine::TextureRegistry::of(scene.engine().services());
  if (!textures.has(kStageTexture)) {
    textures.add(kStageTexture,
                 engine::makePanelTexture(64, glm::vec4(0.06f, 0.07f, 0.12f, 1.0f),
                                          glm::vec4(0.25f, 0.3f, 0.55f, 1.0f), 0.03f));
  }
  scene.beginBuild();
  auto& settings = scene.createObject("RenderSettings").addComponent<engine::RenderSettings>();
  settings.ambientLight = glm::vec3(0.2f, 0.2f, 0.28f);
  // The stage fades into the background instead of ending at a hard edge.
  settings.fog = true;
  settings.fogMode = engine::FogMode::Linear;
  settings.fogColor = glm::vec3(0.03f, 0.03f, 0.07f);
  settings.fogStart = 2.5f;
  settings.fogEnd = 7.0f;

  auto& cameraObject = scene.createObject("Main Camera");
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setPosition({0.0f, 0.6f, -1.75f});
  cameraObject.transform().setLocalRotation(engine::angleAxis(17.0f, {1.0f, 0.0f, 0.0f}));
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = 50.0f;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 50.0f;
  camera.backgroundColor = glm::vec4(0.03f, 0.03f, 0.07f, 1.0f);
  auto& glow = cameraObject.addComponent<engine::GlowEffect>();
  glow.glowIntensity = 1.2f;
  auto& bloom = cameraObject.addComponent<engine::BloomEffect>();
  bloom.intensity = 3.0f;
  bloom.threshold = 0.9f;
  bloom.diffusion = 6.0f;

  auto& key = scene.createObject("KeyLight");
  key.transform().setLocalRotation(engine::euler({45.0f, -35.0f, 0.0f}));
  auto& keyLight = key.addComponent<engine::Light>();
  keyLight.intensity = 1.15f;
  keyLight.color = glm::vec3(1.0f, 0.96f, 0.9f);
  auto& rim = scene.createObject("RimLight");
  rim.transform().setPosition({0.0f, 1.2f, 1.6f});
  auto& rimLight = rim.addComponent<engine::Light>();
  rimLight.type = engine::LightType::Point;
  rimLight.color = glm::vec3(0.5f, 0.45f, 1.0f);
  rimLight.intensity = 1.6f;
  rimLight.range = 5.0f;

  vehicles::MeshBuilder floor;
  floor.setUvScale(2.5f);
  floor.box({0.0f, -0.205f, 3.0f}, {14.0f, 0.1f, 12.0f});
  auto& stage = scene.createObject("Stage");
  auto& stageRenderer = stage.addComponent<engine::MeshRenderer>();
  stageRenderer.mesh = floor.build("Stage");
  auto stageMaterial = std::make_shared<engine::Material>("lit");
  stageMaterial->setColor("_Color", glm::vec4(1.0f));
  stageMaterial->setTexture("_MainTex", kStageTexture);
  stageMaterial->setFloat("_Glossiness", 0.3f);
  stageRenderer.setSharedMaterial(stageMaterial);

  for (int v = 0; v < kVehicleCount; ++v) {
    auto& slot = scene.createObject("Slot" + std::to_string(v));
    slot.transform().setPosition(
        {(static_cast<float>(v) - 0.5f * (kVehicleCount - 1)) * kSpacing - 0.08f, 0.0f, 0.0f});
    // Nose toward the camera's right and a little toward the camera.
    slot.transform().setLocalRotation(engine::angleAxis(40.0f, {0.0f, 1.0f, 0.0f}));
    buildVehicleModel(scene, v, &slot.transform());
  }
  scene.endBuild();
}

}  // namespace content
