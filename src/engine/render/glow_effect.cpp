/*
 * Draws the glowing objects into a small buffer, blurs it at half that size and adds the light to
 * the picture. render and renderOnto share blurredGlow and differ only in the last pass: one
 * writes picture and glow to a destination, the other adds the glow to the target in place. Each
 * releases the valid buffer it gets.
 */
#include "engine/render/glow_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/soft_blur.h"

namespace engine {

float GlowEffect::blurredSpread() const {
  // Rounds of growing width add up like Gaussians: sqrt(1 + 4 + 9 + ...); three rounds are 1.
  const int n = std::clamp(blurIterations, 1, 8);
  // The 14 is 1 + 4 + 9, so three rounds keep blurSpread as it is; one round gives about 0.27 of
  // it, eight about 3.8.
  float sum = 0.0f;
  for (int i = 1; i <= n; ++i) {
    sum += static_cast<float>(i * i);
  }
  const float spread = std::isfinite(blurSpread) ? std::max(blurSpread, 0.0f) : 1.0f;
  return spread * std::sqrt(sum / 14.0f);
}

RenderTexture GlowEffect::blurredGlow(int width, int height, RenderTargets& targets,
                                      const char* compositeShader) {
  const Camera* camera = gameObject().getComponent<Camera>();
  // Without a camera the effect stays enabled and tries again next frame; an unsupported shader
  // switches it off.
  if (camera == nullptr ||
      !requireShaders(targets, {"glow_pass", kSoftBlurShader, compositeShader})) {
    return RenderTexture{-1, 0, 0};
  }
  const int ds = std::clamp(downsample, 1, 8);
  const int w = std::max(width / ds, 1);
  const int h = std::max(height / ds, 1);
  const RenderTexture glow = targets.getTemporary(w, h, 24);
  if (!glow.valid()) {
    switchOffBroken("its render targets cannot be made on this machine");
    return glow;
  }
  targets.renderWithShader(*camera, glow, "glow_pass");
  const RenderTexture blurred = softBlur(glow, w / 2, h / 2, blurredSpread(), targets);
  // Released before the blur's result is checked, so a failed blur does not keep the buffer.
  targets.releaseTemporary(glow);
  if (!blurred.valid()) {
    switchOffBroken("its render targets cannot be made on this machine");
  }
  return blurred;
}

void GlowEffect::render(const RenderTexture& source, const RenderTexture& destination,
                        RenderTargets& targets) {
  const RenderTexture glow =
      blurredGlow(source.width, source.height, targets, "post_glow_composite");
  if (!glow.valid()) {
    // The destination must be filled even without a glow, since it is the output or the next
    // effect's source.
    targets.blit(source, destination, nullptr);
    return;
  }
  Material composite("post_glow_composite");
  composite.setTexture("_GlowTex", glow.textureName());
  composite.setFloat("_GlowIntensity", glowIntensity);
  targets.blit(source, destination, &composite);
  targets.releaseTemporary(glow);
}

void GlowEffect::renderOnto(const RenderTexture& target, RenderTargets& targets) {
  const RenderTexture glow = blurredGlow(target.width, target.height, targets, "post_glow_add");
  if (!glow.valid()) {
    return;  // the picture stays as drawn
  }
  Material add("post_glow_add");
  add.setFloat("_GlowIntensity", glowIntensity);
  // Here the glow itself is the blit's source, so the picture is never read or copied.
  targets.blit(glow, target, &add);
  targets.releaseTemporary(glow);
}

}  // namespace engine
