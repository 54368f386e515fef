/*
 * Turns a plain CameraDef into a tagged camera object and returns pointers to the components it
 * added, so that callers can adjust them later. All values are set before the build is closed.
 */
#include "content/scene_kit/camera_def.h"

#include "engine/game_object.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/scene.h"

namespace content {

CameraRig buildCamera(engine::Scene& scene, const CameraDef& def, engine::Transform* parent) {
  scene.beginBuild();
  auto& object = scene.createObject("Main Camera", parent);
  object.setTag("MainCamera");
  object.transform().setLocalPosition(def.position);
  object.transform().setLocalRotation(def.rotation);
  CameraRig rig;
  rig.camera = &object.addComponent<engine::Camera>();
  rig.camera->fieldOfView = def.fieldOfView;
  rig.camera->nearClipPlane = def.nearClip;
  rig.camera->farClipPlane = def.farClip;
  rig.camera->backgroundColor = def.background;
  // Without effects the definition's effects values are ignored and the rig's two pointers keep
  // their null defaults, so callers must test them before use.
  if (def.glow) {
    // Glow first: the bloom then spreads the glow's light too.
    rig.glow = &object.addComponent<engine::GlowEffect>();
    rig.glow->glowIntensity = def.effects.glowIntensity;
    rig.bloom = &object.addComponent<engine::BloomEffect>();
    rig.bloom->intensity = def.effects.bloomIntensity;
    rig.bloom->threshold = def.effects.bloomThreshold;
    rig.bloom->diffusion = def.effects.bloomDiffusion;
  }
  scene.endBuild();
  return rig;
}

}  // namespace content
