/*
 * Lays out a showroom: the floor's texture first, then ambience, camera and two lights, then a
 * slab and one holder per vehicle with its model built beneath. The holders carry the placement
 * and the turn, so nothing here touches a model's own root. The scene is filled between beginBuild
 * and endBuild. Fog and camera share kBackground, so the far floor and the empty space behind it
 * end in one colour.
 */
#include "content/vehicles/vehicle_preview.h"

#include <string>

#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/lighting_def.h"
#include "content/scene_kit/panel_texture.h"
#include "content/vehicles/vehicle_mesh_builder.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {
namespace {

constexpr const char* kStageTexture = "vehicle_preview_stage";
constexpr float kSpacing = 0.75f;  // world units between the models' centres
constexpr glm::vec3 kBackground{0.03f, 0.03f, 0.07f};

}  // namespace

void buildVehiclePreviewScene(engine::Scene& scene) {
  // The stage material below refers to this texture by the same name, so the two uses of
  // kStageTexture must stay in step.
  registerPanelTexture(scene.engine(), {.name = kStageTexture,
                                        .fill = {0.06f, 0.07f, 0.12f, 1.0f},
                                        .edge = {0.25f, 0.3f, 0.55f, 1.0f},
                                        .edgeWidth = 0.03f});
  scene.beginBuild();
  // The stage fades into the background instead of ending at a hard edge.
  buildAmbience(scene, {.ambient = {0.2f, 0.2f, 0.28f},
                        .fog = true,
                        .fogColor = kBackground,
                        .fogStart = 2.5f,
                        .fogEnd = 7.0f});
  // A positive turn about x tips the view down. From 0.6 up and 1.75 back, 17 degrees drops about
  // 0.54 by z = 0, so the middle of the picture lands near y = 0.06, at hull height.
  buildCamera(scene, {.position = {0.0f, 0.6f, -1.75f},
                      .rotation = engine::angleAxis(17.0f, {1.0f, 0.0f, 0.0f}),
                      .fieldOfView = 50.0f,
                      .nearClip = 0.05f,
                      .farClip = 50.0f,
                      .background = glm::vec4(kBackground, 1.0f),
                      .glow = true,
                      .effects = {.glowIntensity = 1.2f,
                                  .bloomIntensity = 3.0f,
                                  .bloomThreshold = 0.9f,
                                  .bloomDiffusion = 6.0f}});
  buildLight(scene, {.name = "KeyLight",
                     .rotation = engine::euler({45.0f, -35.0f, 0.0f}),
                     .color = {1.0f, 0.96f, 0.9f},
                     .intensity = 1.15f});
  buildLight(scene, {.name = "RimLight",
                     .type = engine::LightType::Point,
                     .position = {0.0f, 1.2f, 1.6f},
                     .color = {0.5f, 0.45f, 1.0f},
                     .intensity = 1.6f,
                     .range = 5.0f});

  vehicles::MeshBuilder floor;
  floor.setUvScale(2.5f);
  // The slab's top is at -0.205 + 0.05 = -0.155, just under the -0.12 that the vehicles' bounds
  // reach down to. Its far edge at z = 9 lies beyond the fog's end.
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
    // Subtracting half of the last index centres the row before the small shift to the left: the
    // four slots stand at x = -1.205, -0.455, 0.295 and 1.045.
    slot.transform().setPosition(
        {(static_cast<float>(v) - 0.5f * (kVehicleCount - 1)) * kSpacing - 0.08f, 0.0f, 0.0f});
    // Nose toward the camera's right and a little toward the camera.
    slot.transform().setLocalRotation(engine::angleAxis(40.0f, {0.0f, 1.0f, 0.0f}));
    buildVehicleModel(scene, v, &slot.transform());
  }
  scene.endBuild();
}

}  // namespace content
