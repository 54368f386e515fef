#include "engine/render/bloom_effect.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

int BloomEffect::iterationsFor(int width, int height) const {
  const int divisor = fast ? 4 : 2;
  const float s = static_cast<float>(std::max(std::max(width, height) / divisor, 1));
  const float levels = std::log2(s) + std::clamp(std::floor(diffusion), 1.0f, 10.0f) - 10.0f;
  const int n = std::clamp(static_cast<int>(std::floor(levels)), 1, 16);
  return fast ? std::min(n, 3) : n;
}

float BloomEffect::compositeIntensity() const {
  return std::max(std::exp2(intensity / 10.0f) - 1.0f, 0.0f);
}

void BloomEffect::render(const RenderTexture& source, const RenderTexture& destination,
                         RenderTargets& targets) {
  const char* shaders[] = {"post_bloom_prefilter", "post_bloom_down", "post_bloom_up",
                           "post_bloom_combine"};
  for (const char* s : shaders) {
    if (!targets.shaderSupported(s)) {
      targets.blit(source, destination, nullptr);
      return;
    }
  }
  const int divisor = fast ? 4 : 2;
  const int iterations = iterationsFor(source.width, source.height);

  // Prefilter into the first level, then halve down the chain.
  std::vector<RenderTexture> down;
  int w = std::max(source.width / divisor, 1);
  int h = std::max(source.height / divisor, 1);
  down.push_back(targets.getTemporary(w, h));
  Material prefilter("post_bloom_prefilter");
  const float knee = threshold * std::clamp(softKnee, 0.0f, 1.0f) + 1e-5f;
  prefilter.setFloat("_Threshold", threshold);
  prefilter.setColor("_Curve", glm::vec4(threshold - knee, knee * 2.0f, 0.25f / knee, 0.0f));
  targets.blit(source, down.back(), &prefilter);
  Material downsample("post_bloom_down");
  for (int i = 1; i < iterations; ++i) {
    w = std::max(w / 2, 1);
    h = std::max(h / 2, 1);
    down.push_back(targets.getTemporary(w, h));
    targets.blit(down[down.size() - 2], down.back(), &downsample);
  }

  // Back up: each level is the one below it enlarged, plus its own downsampled image.
  RenderTexture current = down.back();
  std::vector<RenderTexture> up;
  const float sampleScale = std::max(diffusion, 1.0f) / 7.0f + 0.5f;
  for (int i = static_cast<int>(down.size()) - 2; i >= 0; --i) {
    const RenderTexture& level = down[static_cast<size_t>(i)];
    up.push_back(targets.getTemporary(level.width, level.height));
    Material upsample("post_bloom_up");
    upsample.setTexture("_BloomTex", level.textureName());
    upsample.setFloat("_SampleScale", sampleScale);
    targets.blit(current, up.back(), &upsample);
    current = up.back();
  }

  Material combine("post_bloom_combine");
  combine.setTexture("_BloomTex", current.textureName());
  combine.setFloat("_Intensity", compositeIntensity());
  combine.setColor("_Tint", tint);
  targets.blit(source, destination, &combine);

  for (const RenderTexture& t : down) {
    targets.releaseTemporary(t);
  }
  for (const RenderTexture& t : up) {
    targets.releaseTemporary(t);
  }
}

}  // namespace engine
