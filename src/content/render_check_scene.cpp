/*
 * Builds one test picture in three variants out of the scene kit's helpers, and registers them
 * together with a camera-only scene under four names. The look decides whether the camera carries
 * its own glow and bloom, and whether the picture is frozen behind the switchable graphics rig.
 * Camera pose, lights and torus shape are the same in all three, so what differs between them
 * comes from effects and motion alone.
 */
#include "content/render_check_scene.h"

#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/glow_torus.h"
#include "content/scene_kit/graphics_rig.h"
#include "content/scene_kit/lighting_def.h"
#include "content/scene_kit/panel_texture.h"
#include "content/scene_kit/spark_fountain.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/transform.h"

namespace content {
namespace {

// The key that ties the registered texture to the torus that looks it up by name; both uses must
// stay the same.
constexpr const char* kPanelTexture = "render_check_panel";

}  // namespace

void buildRenderCheckScene(engine::Scene& scene, RenderCheckLook look) {
  // Plain is the case where both flags are false: no image effects, but the torus turns and the
  // sparks fly as they do with Effects.
  const bool effects = look == RenderCheckLook::Effects;
  const bool still = look == RenderCheckLook::Settings;
  registerPanelTexture(scene.engine(), {.name = kPanelTexture,
                                        .fill = {0.08f, 0.1f, 0.2f, 1.0f},
                                        .edge = glm::vec4(1.0f),
                                        .edgeWidth = 0.12f});

  // The helpers open and close builds of their own inside this one. With this outer build open,
  // the creation hooks of what they add, such as the settings' hook, wait until the endBuild at
  // the bottom.
  scene.beginBuild();
  buildAmbience(scene, {.ambient = {0.12f, 0.12f, 0.2f}});
  // From a height of 2 and 8 units back, a downward tilt of 12 degrees meets z = 0 at about 2 - 8
  // * tan(12) = 0.3, so the torus at the origin sits near the middle of the view.
  engine::Camera& camera =
      *buildCamera(scene, {.position = {0.0f, 2.0f, -8.0f},
                           .rotation = engine::angleAxis(12.0f, {1.0f, 0.0f, 0.0f}),
                           .fieldOfView = 55.0f,
                           .background = {0.07f, 0.04f, 0.16f, 1.0f},
                           .glow = effects,
                           .effects = {.glowIntensity = 1.3f,
                                       .bloomIntensity = 4.0f,
                                       .bloomThreshold = 0.75f,
                                       .bloomDiffusion = 7.0f}})
           .camera;
  // The camera got no effects of its own for this look, so the rig's glow and bloom are the only
  // ones on its object and switching them off leaves a bare picture.
  if (still) {
    buildGraphicsRig(scene, camera, 1.3f);
  }
  buildLight(scene, {.name = "Sun",
                     .rotation = engine::euler({50.0f, -30.0f, 0.0f}),
                     .color = {1.0f, 0.95f, 0.9f},
                     .intensity = 1.1f});
  buildLight(scene, {.name = "Lamp",
                     .type = engine::LightType::Point,
                     .position = {2.5f, -1.0f, -2.0f},
                     .color = {1.0f, 0.3f, 0.7f},
                     .intensity = 2.0f,
                     .range = 8.0f});
  // Laid out like a tube segment, seen from outside.
  buildGlowTorus(scene, {.rotation = engine::angleAxis(-60.0f, {1.0f, 0.0f, 0.0f}),
                         .mesh = {.name = "RenderCheckTorus",
                                  .ringRadius = 2.2f,
                                  .tubeRadius = 0.7f,
                                  .along = 48,
                                  .around = 16,
                                  .faceted = true},
                         .texture = kPanelTexture,
                         .look = {.color = {0.25f, 0.55f, 1.0f, 1.0f},
                                  .glowColor = {0.0f, 1.36f, 1.87f, 2.0f}},
                         .glowStrength = 0.35f,
                         .degreesPerSecond = still ? 0.0f : 25.0f});
  // Moving sparks would make each frame differ, and the settings' looks could no longer be
  // compared.
  if (!still) {
    buildSparkFountain(
        scene,
        {.position = {0.0f, -2.2f, 0.0f},
         .rate = 80.0f,
         .look = {.lifetime = {1.5f, 2.5f},
                  .speed = {1.5f, 3.0f},
                  .size = {0.15f, 0.35f},
                  .coneAngle = 30.0f,
                  .shapeRadius = 1.5f,
                  .gravity = 0.05f,
                  .color = {1.0f, 0.7f, 0.3f, 1.0f},
                  .colors = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.3f, 0.8f, 0.0f)}},
                  .sizeEnd = 0.4f}});
  }
  scene.endBuild();
}

void registerRenderCheckScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kRenderCheckScene, [](engine::Scene& scene) {
    buildRenderCheckScene(scene, RenderCheckLook::Effects);
  });
  scenes.registerScene(kRenderCheckPlainScene, [](engine::Scene& scene) {
    buildRenderCheckScene(scene, RenderCheckLook::Plain);
  });
  scenes.registerScene(kRenderCheckSettingsScene, [](engine::Scene& scene) {
    buildRenderCheckScene(scene, RenderCheckLook::Settings);
  });
  // The floor of every frame's cost: one camera clearing the screen, nothing else.
  scenes.registerScene(kRenderCheckClearScene, [](engine::Scene& scene) {
    // Needs no build around it, because buildCamera opens its own; the definition's defaults leave
    // the effects off.
    buildCamera(scene, {.background = {0.07f, 0.04f, 0.16f, 1.0f}});
  });
}

}  // namespace content
