/*
 * Blurs through the renderer's one-step path where it has one, otherwise with two blits through a
 * second temporary that is released before returning.
 */
#include "engine/render/soft_blur.h"

#include <algorithm>
#include <cmath>

namespace engine {

RenderTexture softBlur(const RenderTexture& source, int width, int height, float spread,
                       RenderTargets& targets) {
  // Non-finite values are replaced first because std::clamp would pass NaN through.
  const float s = std::isfinite(spread) ? std::clamp(spread, 0.0f, 8.0f) : 1.0f;
  width = std::max(width, 1);
  height = std::max(height, 1);
  RenderTexture down = targets.getTemporary(width, height);
  if (down.valid() && targets.blurInOneStep(source, down, s)) {
    return down;
  }
  RenderTexture across = targets.getTemporary(width, height);
  if (!across.valid() || !down.valid()) {
    targets.releaseTemporary(across);
    targets.releaseTemporary(down);
    return RenderTexture{-1, width, height};
  }
  // The first pass reads the larger source: its step is in the source's texels.
  const float shrink = static_cast<float>(std::max(source.width, 1)) / static_cast<float>(width);
  Material blur(kSoftBlurShader);
  // A source 1920 wide and a result 960 wide give shrink 2, so spread 1 steps two source texels,
  // which is one result pixel.
  blur.setColor("_Direction", glm::vec4(s * shrink, 0.0f, 0.0f, 0.0f));
  targets.blit(source, across, &blur);
  blur.setColor("_Direction", glm::vec4(0.0f, s, 0.0f, 0.0f));
  targets.blit(across, down, &blur);
  targets.releaseTemporary(across);
  return down;
}

}  // namespace engine
