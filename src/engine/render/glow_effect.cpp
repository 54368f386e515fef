#include "engine/render/glow_effect.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/render/camera.h"

namespace engine {

RenderTexture GlowEffect::blurredGlow(int width, int height, RenderTargets& targets,
                                      const char* compositeShader) {
  const Camera* camera = gameObject().getComponent<Camera>();
  if (camera == nullptr || !requireShaders(targets, {"glow_pass", "post_blur", compositeShader})) {
    return RenderTexture{-1, 0, 0};
  }
  const int ds = std::clamp(downsample, 1, 8);
  const int w = std::max(width / ds, 1);
  const int h = std::max(height / ds, 1);
  RenderTexture a = targets.getTemporary(w, h, 24);
  RenderTexture b = targets.getTemporary(w, h);
  if (!a.valid() || !b.valid()) {
    targets.releaseTemporary(a);
    targets.releaseTemporary(b);
    switchOffBroken("its render targets cannot be made on this machine");
    return RenderTexture{-1, 0, 0};
  }
  targets.renderWithShader(*camera, a, "glow_pass");

  Material blur("post_blur");
  const int passes = std::clamp(blurIterations, 1, 8);
  for (int i = 0; i < passes; ++i) {
    const float spread = blurSpread * (1.0f + static_cast<float>(i));
    blur.setColor("_Direction", glm::vec4(spread, 0.0f, 0.0f, 0.0f));
    targets.blit(a, b, &blur);
    blur.setColor("_Direction", glm::vec4(0.0f, spread, 0.0f, 0.0f));
    targets.blit(b, a, &blur);
  }
  targets.releaseTemporary(b);
  return a;
}

void GlowEffect::render(const RenderTexture& source, const RenderTexture& destination,
                        RenderTargets& targets) {
  const RenderTexture glow =
      blurredGlow(source.width, source.height, targets, "post_glow_composite");
  if (!glow.valid()) {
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
  targets.blit(glow, target, &add);
  targets.releaseTemporary(glow);
}

}  // namespace engine
