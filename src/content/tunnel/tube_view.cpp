/*
 * Sets up what is needed to look down a tube: a camera, two point lights, ambient light and fog,
 * all created within one scene build. The palette's light colour feeds both lights and the ambient
 * term, and its fog colour is also the camera's background.
 */
#include "content/tunnel/tube_view.h"

#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/lighting_def.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/transform.h"

namespace content {

engine::Camera& buildTubeView(engine::Scene& scene, const TunnelPalette& palette,
                              const TubeViewpoint& viewpoint, engine::Transform* parent) {
  scene.beginBuild();
  // Built first because the near light is attached to its transform. The far clip of 160 lies
  // beyond the fog's end at 90 and the background matches the fog, so the tube has faded out
  // before it would be cut off.
  engine::Camera& camera = *buildCamera(scene,
                                        {.position = viewpoint.position,
                                         .rotation = viewpoint.rotation,
                                         .fieldOfView = viewpoint.fieldOfView,
                                         .nearClip = 0.05f,
                                         .farClip = 160.0f,
                                         .background = glm::vec4(palette.fog, 1.0f)},
                                        parent)
                                .camera;

  // Lit from inside: a light with the viewpoint and one further down the tube.
  buildLight(scene,
             {.name = "TubeLight",
              .type = engine::LightType::Point,
              .color = palette.light,
              .intensity = 1.8f,
              .range = 40.0f},
             &camera.transform());
  // Not attached to the camera, so it stays at x = 18 while TubeLight travels.
  buildLight(scene, {.name = "TubeLightFar",
                     .type = engine::LightType::Point,
                     .position = {18.0f, 0.0f, 0.0f},
                     .color = palette.light,
                     .intensity = 1.5f,
                     .range = 45.0f});

  // Clear for the first 1.5 s at top speed, then fading into the level's dark.
  buildAmbience(scene, {.ambient = palette.light * 0.3f,
                        .fog = true,
                        .fogColor = palette.fog,
                        .fogStart = 14.0f,
                        .fogEnd = 90.0f});
  scene.endBuild();
  return camera;
}

}  // namespace content
