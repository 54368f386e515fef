#include "content/tunnel/tube_texture.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace content {
namespace {

// How much of the seam is at (u, v): 1 on the quad's border, falling off inward.
float seam(float u, float v) {
  // Distance to the nearest edge of the quad, 0 at the edge, 0.5 in the middle.
  const float d = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));
  const float core = d < 0.02f ? 1.0f : 0.0f;
  const float glow = std::exp(-d * 40.0f) * 0.6f;
  // A thin, dim inner frame breaks up the flat panel.
  const float frame = std::abs(d - 0.14f) < 0.008f ? 0.18f : 0.0f;
  return std::clamp(std::max(core, glow) + frame, 0.0f, 1.0f);
}

template <class F>
std::vector<uint8_t> render(int size, F colour) {
  size = std::max(size, 4);
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float inv = 1.0f / static_cast<float>(size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) * inv;
      const float v = (static_cast<float>(y) + 0.5f) * inv;
      const glm::vec3 c = glm::clamp(colour(u, v), 0.0f, 1.0f);
      const size_t i =
          (static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4;
      pixels[i] = static_cast<uint8_t>(std::lround(c.r * 255.0f));
      pixels[i + 1] = static_cast<uint8_t>(std::lround(c.g * 255.0f));
      pixels[i + 2] = static_cast<uint8_t>(std::lround(c.b * 255.0f));
      pixels[i + 3] = 255;
    }
  }
  return pixels;
}

}  // namespace

std::vector<uint8_t> tubePanelPixels(int size, const glm::vec3& panel, const glm::vec3& edge) {
  return render(size, [&](float u, float v) {
    // A soft shading across the panel so each one looks slightly curved.
    const float shade = 0.8f + 0.2f * std::sin(u * glm::pi<float>());
    const float e = seam(u, v);
    return panel * shade * (1.0f - e) + edge * e;
  });
}

std::vector<uint8_t> tubeGlowPixels(int size) {
  return render(size, [](float u, float v) {
    const float e = seam(u, v);
    return glm::vec3(e * e);  // squared: only the bright core and its near glow
  });
}

}  // namespace content
