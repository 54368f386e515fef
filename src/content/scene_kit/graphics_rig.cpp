#include "content/scene_kit/graphics_rig.h"

#include "engine/game_object.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"
#include "engine/scene.h"
#include "menu/settings_manager.h"
#include "menu/settings_volume.h"
#include "tunnel/player.h"

namespace content {

GraphicsRig buildGraphicsRig(engine::Scene& scene, engine::Camera& camera, float glowIntensity) {
  scene.beginBuild();
  GraphicsRig rig;
  engine::GameObject& object = camera.gameObject();
  // Glow first: the bloom after it then spreads the glow's light too.
  rig.glow = &object.addComponent<engine::GlowEffect>();
  rig.glow->glowIntensity = glowIntensity;
  rig.layer = &object.addComponent<engine::PostProcessLayer>();
  rig.mobileBloom = &object.addComponent<engine::BloomEffect>();
  rig.mobileBloom->fast = true;
  // Small and short, so it spreads less: a little stronger to be seen.
  rig.mobileBloom->intensity = 7.0f;
  rig.mobileBloom->threshold = 0.6f;
  rig.mobileBloom->diffusion = 6.0f;

  rig.profile = std::make_shared<engine::PostProcessProfile>();
  auto& holder = scene.createObject("GraphicsSettings");
  rig.volume = &holder.addComponent<engine::PostProcessVolume>();
  rig.volume->profile = rig.profile;
  rig.layer->volume = rig.volume;
  // Off until the settings say otherwise, so no frame shows the wrong look.
  rig.glow->setEnabled(false);
  rig.layer->setEnabled(false);
  rig.volume->setEnabled(false);
  rig.mobileBloom->setEnabled(false);

  rig.settings = &holder.addComponent<SettingsManager>();
  rig.settings->m_Layer = rig.layer;
  rig.settings->m_Volume = rig.volume;
  rig.settings->glowEffect = rig.glow;
  rig.settings->mobileBloomEffect = rig.mobileBloom;
  rig.settings->bloomProfile = rig.profile.get();
  rig.settings->playerAccelerometer = &Player::accelerometer;
  rig.sound = &holder.addComponent<VolumeSettings>();
  scene.endBuild();
  return rig;
}

}  // namespace content
