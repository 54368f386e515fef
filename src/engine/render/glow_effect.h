#pragma once

#include "engine/render/image_effect.h"

namespace engine {

// A lighter selective glow: only objects whose material has glow colours ("_MKGlowColor",
// "_MKGlowTexColor" times "_MKGlowTex") light up, blurred and added over the image. Needs a
// Camera on the same object; without one it passes the image through.
class GlowEffect : public ImageEffect {
 public:
  float glowIntensity = 1.0f;  // multiplier of the added glow
  float blurSpread = 1.0f;     // texels between blur taps at the first pass
  int blurIterations = 3;      // horizontal + vertical pass pairs, 1..8
  int downsample = 4;          // the glow buffer is this many times smaller, 1..8

  void render(const RenderTexture& source, const RenderTexture& destination,
              RenderTargets& targets) override;
  bool addsLightOnly() const override { return true; }
  void renderOnto(const RenderTexture& target, RenderTargets& targets) override;

 private:
  // The blurred glow buffer of this frame (give it back), or an invalid one when it cannot be
  // made here (the effect has switched itself off).
  RenderTexture blurredGlow(int width, int height, RenderTargets& targets,
                            const char* compositeShader);
};

}  // namespace engine
