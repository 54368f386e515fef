#include "engine/render/bloom_effect.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The diffusion in 1..10 (NaN reads as the default 7).
float clampedDiffusion(float diffusion) {
  return std::isnan(diffusion) ? 7.0f : std::clamp(diffusion, 1.0f, 10.0f);
}

}  // namespace

float BloomChain::blurSpread() const {
  // At 7 the sigma is about 2 % of the picture's width.
  return 0.25f + 0.13f * clampedDiffusion(diffusion);
}

float BloomChain::lightGain() const { return 1.0f + 0.45f * clampedDiffusion(diffusion); }

float BloomChain::compositeIntensity() const {
  if (std::isnan(intensity)) {
    return 0.0f;
  }
  return std::max(std::exp2(std::min(intensity, 100.0f) / 10.0f) - 1.0f, 0.0f);
}

RenderTexture renderBloomLight(const BloomChain& chain, const RenderTexture& source,
                               int pictureWidth, int pictureHeight, RenderTargets& targets) {
  const int divisor = std::clamp(chain.divisor, 1, 16);
  const int w = std::max(pictureWidth / divisor, 1);
  const int h = std::max(pictureHeight / divisor, 1);

  // Pick the bright parts at a fraction of the size: four taps covering the source's pixels.
  const RenderTexture bright = targets.getTemporary(w, h);
  if (!bright.valid()) {
    return bright;
  }
  Material prefilter("post_bloom_prefilter");
  const float threshold = std::isnan(chain.threshold) ? 0.75f : chain.threshold;
  const float knee =
      threshold * (std::isnan(chain.softKnee) ? 0.5f : std::clamp(chain.softKnee, 0.0f, 1.0f)) +
      1e-5f;
  prefilter.setFloat("_Threshold", threshold);
  prefilter.setColor("_Curve", glm::vec4(threshold - knee, knee * 2.0f, 0.25f / knee, 0.0f));
  const float shrink = static_cast<float>(std::max(source.width, 1)) / static_cast<float>(w);
  prefilter.setFloat("_TapOffset", std::max(shrink * 0.25f, 0.5f));
  targets.blit(source, bright, &prefilter);

  // Spread it at half that size.
  const RenderTexture light = softBlur(bright, w / 2, h / 2, chain.blurSpread(), targets);
  targets.releaseTemporary(bright);
  return light;
}

bool renderBloomChain(const BloomChain& chain, const RenderTexture& source,
                      const RenderTexture& destination, RenderTargets& targets, Material& combine) {
  const RenderTexture light = renderBloomLight(chain, source, source.width, source.height, targets);
  if (!light.valid()) {
    return false;
  }
  if (source.width == destination.width && source.height == destination.height) {
    // Texel for texel: the nearest read gives the same picture as a filtered one, for less.
    combine.setInt(kPointSampleProperty, 1);
  }
  combine.setTexture("_BloomTex", light.textureName());
  combine.setFloat("_Intensity", chain.addedLight());
  combine.setColor("_Tint", chain.tint);
  targets.blit(source, destination, &combine);
  targets.releaseTemporary(light);
  return true;
}

BloomChain BloomEffect::chain() const {
  BloomChain c;
  c.intensity = intensity;
  c.threshold = threshold;
  c.softKnee = softKnee;
  c.diffusion = diffusion;
  c.tint = tint;
  // Quarter size is plenty for a soft glow; the fast one works at an eighth.
  c.divisor = fast ? 8 : 4;
  return c;
}

void BloomEffect::render(const RenderTexture& source, const RenderTexture& destination,
                         RenderTargets& targets) {
  if (!requireShaders(targets, kBloomShaders)) {
    targets.blit(source, destination, nullptr);
    return;
  }
  Material combine("post_bloom_combine");
  if (!renderBloomChain(chain(), source, destination, targets, combine)) {
    switchOffBroken("its render targets cannot be made on this machine");
    targets.blit(source, destination, nullptr);
  }
}

void BloomEffect::renderOnto(const RenderTexture& target, RenderTargets& targets) {
  if (!requireShaders(targets, kCheapBloomShaders)) {
    return;  // the picture stays as drawn
  }
  const BloomChain c = chain();
  // The screen cannot be sampled: a half-size copy of it (each pixel the mean of four) stands in,
  // in 8 bits as the screen holds it.
  RenderTexture picture = target;
  if (target.isScreen()) {
    picture = targets.getTemporary(std::max(target.width / 2, 1), std::max(target.height / 2, 1), 0,
                                   TargetRange::Picture);
    if (picture.valid()) {
      targets.blit(target, picture, nullptr);
    }
  }
  const RenderTexture light =
      picture.valid() ? renderBloomLight(c, picture, target.width, target.height, targets)
                      : picture;
  if (target.isScreen()) {
    targets.releaseTemporary(picture);
  }
  if (!light.valid()) {
    switchOffBroken("its render targets cannot be made on this machine");
    return;
  }
  Material add("post_glow_add");
  add.setFloat("_GlowIntensity", c.addedLight());
  add.setColor("_Tint", c.tint);
  targets.blit(light, target, &add);
  targets.releaseTemporary(light);
}

}  // namespace engine
