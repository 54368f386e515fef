#pragma once

#include "engine/render/image_effect.h"
#include "engine/render/soft_blur.h"

namespace engine {

// How one bloom chain runs: what is bright, how far it spreads and how strong it comes back.
struct BloomChain {
  float intensity = 4.0f;   // 0 = none; the added light grows as 2^(intensity / 10) - 1
  float threshold = 0.75f;  // brightness (max of r, g, b) where the bloom starts
  float softKnee = 0.5f;    // 0..1, how gently it starts around the threshold
  float diffusion = 7.0f;   // 1..10, how far the light spreads
  glm::vec4 tint{1.0f};
  int divisor = 4;  // the bright parts are picked at the source's size divided by this

  // The blur's spread for the diffusion (softBlur's spread, at half the picked size).
  float blurSpread() const;
  // The strength the intensity asks for.
  float compositeIntensity() const;
  // How much the one blurred image is strengthened: the wider the spread, the more light comes
  // back, as when several blur levels are added up.
  float lightGain() const;
  // The factor the blurred light is added with: the intensity's strength times the gain.
  float addedLight() const { return compositeIntensity() * lightGain(); }
};

// The shaders a bloom chain needs.
inline constexpr const char* kBloomShaders[] = {"post_bloom_prefilter", kSoftBlurShader,
                                                "post_bloom_combine"};

// The shaders of the cheap bloom drawn onto the picture where it is.
inline constexpr const char* kCheapBloomShaders[] = {"post_bloom_prefilter", kSoftBlurShader,
                                                     "post_glow_add"};

// The chain's blurred light for a picture of pictureWidth × pictureHeight read from source (the
// picture itself or a smaller copy of it). Give it back; invalid when a target cannot be made.
RenderTexture renderBloomLight(const BloomChain& chain, const RenderTexture& source,
                               int pictureWidth, int pictureHeight, RenderTargets& targets);

// Runs the chain on source and writes destination through combine ("post_bloom_combine", whose
// other properties, such as the colour grade, the caller sets). Every temporary goes back. False
// (and destination untouched) when the renderer could not make its targets.
bool renderBloomChain(const BloomChain& chain, const RenderTexture& source,
                      const RenderTexture& destination, RenderTargets& targets, Material& combine);

// Bloom: bright parts of the image (above threshold) bleed light around them. diffusion sets
// how far, intensity how strong. fast picks and blurs at half the size and, first in a camera's
// chain, adds its light onto the picture where it is (no copy of the picture), for slow machines.
class BloomEffect : public ImageEffect {
 public:
  float intensity = 4.0f;   // 0 = none; the added light grows as 2^(intensity / 10) - 1
  float threshold = 0.75f;  // brightness (max of r, g, b) where the bloom starts
  float softKnee = 0.5f;    // 0..1, how gently it starts around the threshold
  float diffusion = 7.0f;   // 1..10, how far the light spreads
  glm::vec4 tint{1.0f};
  bool fast = false;

  // The chain these settings run.
  BloomChain chain() const;
  // The strength the intensity asks for (see BloomChain::addedLight for the factor used).
  float compositeIntensity() const { return chain().compositeIntensity(); }

  void render(const RenderTexture& source, const RenderTexture& destination,
              RenderTargets& targets) override;
  bool addsLightOnly() const override { return fast; }
  TargetRange pictureRange() const override {
    return fast ? TargetRange::Picture : TargetRange::Hdr;
  }
  void renderOnto(const RenderTexture& target, RenderTargets& targets) override;
};

}  // namespace engine
