#pragma once

#include "engine/render/image_effect.h"

namespace engine {

// How one bloom chain runs: what is bright, how far it spreads and how strong it comes back.
struct BloomChain {
  float intensity = 4.0f;   // 0 = none; the added light grows as 2^(intensity / 10) - 1
  float threshold = 0.75f;  // brightness (max of r, g, b) where the bloom starts
  float softKnee = 0.5f;    // 0..1, how gently it starts around the threshold
  float diffusion = 7.0f;   // 1..10, levels of blur (whole numbers)
  glm::vec4 tint{1.0f};
  int divisor = 4;     // the first level is the source divided by this
  int maxLevels = 16;  // at most this many blur levels

  // Blur levels for a source of width × height pixels (at least 1).
  int levelsFor(int width, int height) const;
  // The factor the blurred light is added with.
  float compositeIntensity() const;
};

// The shaders a bloom chain needs.
inline constexpr const char* kBloomShaders[] = {"post_bloom_prefilter", "post_bloom_down",
                                                "post_bloom_up", "post_bloom_combine"};

// Runs the chain on source and writes destination through combine ("post_bloom_combine", whose
// other properties, such as the colour grade, the caller sets). Every temporary goes back. False
// (and destination untouched) when the renderer could not make its targets.
bool renderBloomChain(const BloomChain& chain, const RenderTexture& source,
                      const RenderTexture& destination, RenderTargets& targets, Material& combine);

// Bloom: bright parts of the image (above threshold) bleed light around them. diffusion sets
// how far (more blur levels), intensity how strong. fast keeps to three small levels, for slow
// machines.
class BloomEffect : public ImageEffect {
 public:
  float intensity = 4.0f;   // 0 = none; the added light grows as 2^(intensity / 10) - 1
  float threshold = 0.75f;  // brightness (max of r, g, b) where the bloom starts
  float softKnee = 0.5f;    // 0..1, how gently it starts around the threshold
  float diffusion = 7.0f;   // 1..10, levels of blur (whole numbers)
  glm::vec4 tint{1.0f};
  bool fast = false;

  // The chain these settings run.
  BloomChain chain() const;
  // Blur levels for a source of width × height pixels (at least 1).
  int iterationsFor(int width, int height) const { return chain().levelsFor(width, height); }
  // The factor the blurred light is added with.
  float compositeIntensity() const { return chain().compositeIntensity(); }

  void render(const RenderTexture& source, const RenderTexture& destination,
              RenderTargets& targets) override;
};

}  // namespace engine
