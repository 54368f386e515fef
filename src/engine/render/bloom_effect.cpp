#include "engine/render/bloom_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

int BloomChain::levelsFor(int width, int height) const {
  const int d = std::clamp(divisor, 1, 16);
  const float s = static_cast<float>(std::max(std::max(width, height) / d, 1));
  const float d10 = std::isnan(diffusion) ? 7.0f : std::clamp(std::floor(diffusion), 1.0f, 10.0f);
  const float levels = std::log2(s) + d10 - 10.0f;
  const int n = std::clamp(static_cast<int>(std::floor(levels)), 1, 16);
  return std::min(n, std::max(maxLevels, 1));
}

float BloomChain::compositeIntensity() const {
  if (std::isnan(intensity)) {
    return 0.0f;
  }
  return std::max(std::exp2(std::min(intensity, 100.0f) / 10.0f) - 1.0f, 0.0f);
}

bool renderBloomChain(const BloomChain& chain, const RenderTexture& source,
                      const RenderTexture& destination, RenderTargets& targets, Material& combine) {
  const int divisor = std::clamp(chain.divisor, 1, 16);
  const int levels = chain.levelsFor(source.width, source.height);

  // Prefilter into the first level, then halve down the chain.
  std::vector<RenderTexture> down;
  int w = std::max(source.width / divisor, 1);
  int h = std::max(source.height / divisor, 1);
  down.push_back(targets.getTemporary(w, h));
  Material prefilter("post_bloom_prefilter");
  const float threshold = std::isnan(chain.threshold) ? 0.75f : chain.threshold;
  const float knee =
      threshold * (std::isnan(chain.softKnee) ? 0.5f : std::clamp(chain.softKnee, 0.0f, 1.0f)) +
      1e-5f;
  prefilter.setFloat("_Threshold", threshold);
  prefilter.setColor("_Curve", glm::vec4(threshold - knee, knee * 2.0f, 0.25f / knee, 0.0f));
  targets.blit(source, down.back(), &prefilter);
  Material downsample("post_bloom_down");
  for (int i = 1; i < levels; ++i) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    down.push_back(targets.getTemporary(w, h));
    targets.blit(down[down.size() - 2], down.back(), &downsample);
  }

  // Back up: each level is the one below it enlarged, plus its own downsampled image.
  RenderTexture current = down.back();
  std::vector<RenderTexture> up;
  const float diffusion = std::isnan(chain.diffusion) ? 7.0f : chain.diffusion;
  const float sampleScale = std::clamp(diffusion, 1.0f, 10.0f) / 7.0f + 0.5f;
  for (int i = static_cast<int>(down.size()) - 2; i >= 0; --i) {
    const RenderTexture& level = down[static_cast<size_t>(i)];
    up.push_back(targets.getTemporary(level.width, level.height));
    Material upsample("post_bloom_up");
    upsample.setTexture("_BloomTex", level.textureName());
    upsample.setFloat("_SampleScale", sampleScale);
    targets.blit(current, up.back(), &upsample);
    current = up.back();
  }

  bool made = true;
  for (const RenderTexture& t : down) {
    made = made && t.valid();
  }
  for (const RenderTexture& t : up) {
    made = made && t.valid();
  }
  if (made) {
    combine.setTexture("_BloomTex", current.textureName());
    combine.setFloat("_Intensity", chain.compositeIntensity());
    combine.setColor("_Tint", chain.tint);
    targets.blit(source, destination, &combine);
  }
  for (const RenderTexture& t : down) {
    targets.releaseTemporary(t);
  }
  for (const RenderTexture& t : up) {
    targets.releaseTemporary(t);
  }
  return made;
}

BloomChain BloomEffect::chain() const {
  BloomChain c;
  c.intensity = intensity;
  c.threshold = threshold;
  c.softKnee = softKnee;
  c.diffusion = diffusion;
  c.tint = tint;
  // Quarter size is plenty for a soft glow; the fast one stays small and short.
  c.divisor = fast ? 8 : 4;
  c.maxLevels = fast ? 3 : 6;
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

}  // namespace engine
