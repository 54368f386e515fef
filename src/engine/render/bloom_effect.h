#pragma once

#include "engine/render/image_effect.h"

namespace engine {

// Bloom: bright parts of the image (above threshold) bleed light around them. diffusion sets
// how far (more blur levels), intensity how strong. fast uses quarter resolution and at most
// three levels, for slow machines.
class BloomEffect : public ImageEffect {
 public:
  float intensity = 4.0f;   // 0 = none; the added light grows as 2^(intensity / 10) - 1
  float threshold = 0.75f;  // brightness (max of r, g, b) where the bloom starts
  float softKnee = 0.5f;    // 0..1, how gently it starts around the threshold
  float diffusion = 7.0f;   // 1..10, levels of blur (whole numbers)
  glm::vec4 tint{1.0f};
  bool fast = false;

  // Blur levels for a source of width × height pixels (at least 1).
  int iterationsFor(int width, int height) const;
  // The factor the blurred light is added with.
  float compositeIntensity() const;

  void render(const RenderTexture& source, const RenderTexture& destination,
              RenderTargets& targets) override;
};

}  // namespace engine
