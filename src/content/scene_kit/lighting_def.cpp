/*
 * Turns plain definitions into a light object or the scene's ambience object, each in its own
 * build, and returns the component so that a scene can animate it later.
 */
#include "content/scene_kit/lighting_def.h"

#include "engine/game_object.h"
#include "engine/scene.h"

namespace content {

engine::Light& buildLight(engine::Scene& scene, const LightDef& def, engine::Transform* parent) {
  scene.beginBuild();
  auto& object = scene.createObject(def.name, parent);
  object.transform().setLocalPosition(def.position);
  object.transform().setLocalRotation(def.rotation);
  auto& light = object.addComponent<engine::Light>();
  light.type = def.type;
  light.color = def.color;
  light.intensity = def.intensity;
  // Copied whatever the type, though only point lights use it.
  light.range = def.range;
  scene.endBuild();
  return light;
}

engine::RenderSettings& buildAmbience(engine::Scene& scene, const AmbienceDef& def) {
  scene.beginBuild();
  auto& settings = scene.createObject("RenderSettings").addComponent<engine::RenderSettings>();
  settings.ambientLight = def.ambient;
  settings.fog = def.fog;
  // With fog off, the definition's fog colour and distances are not copied, so switching fog on
  // later through the returned settings means setting them as well.
  if (def.fog) {
    settings.fogMode = engine::FogMode::Linear;
    settings.fogColor = def.fogColor;
    settings.fogStart = def.fogStart;
    settings.fogEnd = def.fogEnd;
  }
  scene.endBuild();
  return settings;
}

}  // namespace content
