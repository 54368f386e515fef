#pragma once

#include <glm/glm.hpp>
#include <optional>

namespace engine {

// The bloom of the full post-processing stack.
struct BloomSettings {
  float intensity = 4.0f;   // 0 = none; the added light grows as 2^(intensity / 10) - 1
  float threshold = 0.75f;  // brightness (max of r, g, b) where the bloom starts
  float softKnee = 0.5f;    // 0..1, how gently it starts around the threshold
  float diffusion = 7.0f;   // 1..10, how far the light spreads (whole numbers)
  glm::vec4 color{1.0f};    // tint of the added light
};

// A light colour grade: saturation and contrast around mid grey, then a tint.
struct ColorGradeSettings {
  bool enabled = true;
  float saturation = 1.12f;  // 1 = unchanged
  float contrast = 1.06f;    // 1 = unchanged, around 0.5 grey
  glm::vec3 tint{1.0f};
};

// Darkens the corners.
struct VignetteSettings {
  bool enabled = true;
  float intensity = 0.28f;   // 0..1, darkening at the corners
  float smoothness = 0.55f;  // 0..1, width of the fade
};

// What the full stack draws. The bloom is optional: a profile without it leaves the quality
// slider without effect.
struct PostProcessProfile {
  std::optional<BloomSettings> bloom = BloomSettings{};
  ColorGradeSettings grade;
  VignetteSettings vignette;

  // The bloom settings, or nullptr when this profile has none.
  BloomSettings* tryGetBloom() { return bloom ? &*bloom : nullptr; }
};

}  // namespace engine
