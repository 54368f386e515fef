#include "content/tunnel/tube_view.h"

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/scene.h"

namespace content {

engine::Camera& buildTubeView(engine::Scene& scene, const TunnelPalette& palette,
                              const TubeViewpoint& viewpoint, engine::Transform* parent) {
  scene.beginBuild();
  auto& cameraObject = scene.createObject("Main Camera", parent);
  cameraObject.setTag("MainCamera");
  cameraObject.transform().setLocalPosition(viewpoint.position);
  cameraObject.transform().setLocalRotation(viewpoint.rotation);
  auto& camera = cameraObject.addComponent<engine::Camera>();
  camera.fieldOfView = viewpoint.fieldOfView;
  camera.nearClipPlane = 0.05f;
  camera.farClipPlane = 160.0f;
  camera.backgroundColor = glm::vec4(palette.fog, 1.0f);

  // Lit from inside: a light with the viewpoint and one further down the tube.
  auto& nearLight = scene.createObject("TubeLight", &cameraObject.transform());
  auto& light = nearLight.addComponent<engine::Light>();
  light.type = engine::LightType::Point;
  light.color = palette.light;
  light.intensity = 1.8f;
  light.range = 40.0f;
  auto& farLightObject = scene.createObject("TubeLightFar");
  farLightObject.transform().setLocalPosition({18.0f, 0.0f, 0.0f});
  auto& farLight = farLightObject.addComponent<engine::Light>();
  farLight.type = engine::LightType::Point;
  farLight.color = palette.light;
  farLight.intensity = 1.5f;
  farLight.range = 45.0f;

  auto& settings = scene.createObject("RenderSettings").addComponent<engine::RenderSettings>();
  settings.ambientLight = palette.light * 0.3f;
  settings.fog = true;
  // Clear for the first 1.5 s at top speed, then fading into the level's dark.
  settings.fogMode = engine::FogMode::Linear;
  settings.fogColor = palette.fog;
  settings.fogStart = 14.0f;
  settings.fogEnd = 90.0f;
  scene.endBuild();
  return camera;
}

}  // namespace content
