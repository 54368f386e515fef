#pragma once

#include "engine/render/image_effect.h"

namespace engine {

// A lighter selective glow: only objects whose material has glow colours ("_MKGlowColor",
// "_MKGlowTexColor" times "_MKGlowTex") light up, blurred and added over the image. Needs a
// Camera on the same object; without one it passes the image through.
class GlowEffect : public ImageEffect {
 public:
  float glowIntensity = 1.0f;  // multiplier of the added glow
  float blurSpread = 1.0f;     // how far the glow spreads (1: sigma 6 texels of the glow buffer)
  int blurIterations = 3;      // 1..8: spreads as far as this many narrow blur rounds would
  int downsample = 4;          // the glow buffer is this many times smaller, 1..8; blurred at half

  // The soft blur's spread for blurSpread and blurIterations.
  float blurredSpread() const;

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
