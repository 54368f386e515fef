/*
 * Redirects the camera into a temporary target before it draws and copies that target to the
 * screen afterwards, through the grey material only if intensity is not 0. holding_ links the two
 * hooks, so a target is released only if one was taken.
 */
#include "effects/bw_post.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "progression/pref_keys.h"

namespace {
// The strongest grey a player who asked for less flashing gets.
constexpr float kGentleMaxIntensity = 0.5f;
}  // namespace

void BWpost::awake() {
  material = std::make_shared<engine::Material>(kShader);
  cam = gameObject().getComponent<engine::Camera>();
  gentle = PrefKeys::readFlag(scene().prefs(), PrefKeys::kReduceFlashing);
}

void BWpost::onPreRender(engine::Camera& camera, engine::RenderTargets& targets) {
  if (cam == nullptr) {
    cam = &camera;
  }
  const engine::RenderTexture screen = targets.screen();
  myRenderTexture = targets.getTemporary(screen.width, screen.height, 16);
  holding_ = true;
  cam->targetTexture = myRenderTexture;
}

void BWpost::onPostRender(engine::Camera& /*camera*/, engine::RenderTargets& targets) {
  if (!holding_) {
    return;
  }
  holding_ = false;
  // The camera must let go of the temporary target before it is released below.
  cam->targetTexture = engine::RenderTexture{};
  if (intensity != 0.0f) {
    // In gentle mode 0.8 becomes 0.5 and -0.8 becomes -0.5.
    material->setFloat(
        "_bwBlend",
        gentle ? std::clamp(intensity, -kGentleMaxIntensity, kGentleMaxIntensity) : intensity);
    targets.blit(myRenderTexture, targets.screen(), material.get());
  } else {
    targets.blit(myRenderTexture, targets.screen(), nullptr);
  }
  targets.releaseTemporary(myRenderTexture);
}
