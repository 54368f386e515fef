/*
 * Draws the camera's picture through the volume's profile. Grade and vignette settings are
 * gathered in one combine material, which goes to the bloom chain or, without bloom, to a single
 * blit. When the volume, the shaders or the bloom's targets are not available, the picture is
 * copied unchanged.
 */
#include "engine/render/post_process_layer.h"

#include <algorithm>

#include "engine/render/bloom_effect.h"
#include "engine/render/post_process_volume.h"

namespace engine {

void PostProcessLayer::render(const RenderTexture& source, const RenderTexture& destination,
                              RenderTargets& targets) {
  if (volume == nullptr || !volume->isActiveAndEnabled() || !volume->profile) {
    targets.blit(source, destination, nullptr);
    return;
  }
  // Tested after the volume, so a layer with nothing to draw is not switched off over a shader.
  if (!requireShaders(targets, kBloomShaders)) {
    targets.blit(source, destination, nullptr);
    return;
  }
  PostProcessProfile& p = *volume->profile;
  // The grade and the vignette ride on the bloom's last pass: one full-size pass in all.
  Material combine("post_bloom_combine");
  if (p.grade.enabled) {
    combine.setFloat("_Saturation", std::clamp(p.grade.saturation, 0.0f, 3.0f));
    combine.setFloat("_Contrast", std::clamp(p.grade.contrast, 0.0f, 3.0f));
    combine.setColor("_GradeTint", glm::vec4(p.grade.tint, 1.0f));
  }
  if (p.vignette.enabled) {
    combine.setColor("_Vignette", glm::vec4(std::clamp(p.vignette.intensity, 0.0f, 1.0f),
                                            std::clamp(p.vignette.smoothness, 0.01f, 1.0f), 0, 0));
  }
  if (const BloomSettings* b = p.tryGetBloom()) {
    BloomChain chain;
    chain.intensity = b->intensity;
    chain.threshold = b->threshold;
    chain.softKnee = b->softKnee;
    chain.diffusion = b->diffusion;
    chain.tint = b->color;
    chain.divisor = 4;
    if (!renderBloomChain(chain, source, destination, targets, combine)) {
      // The effect is off from now on, but this frame's destination must still be filled, hence
      // the copy.
      switchOffBroken("its render targets cannot be made on this machine");
      targets.blit(source, destination, nullptr);
    }
  } else {
    // No bloom was made, so its share is set to zero while the same shader still applies grade and
    // vignette.
    combine.setFloat("_Intensity", 0.0f);
    targets.blit(source, destination, &combine);
  }
}

}  // namespace engine
