#include "content/tunnel/tube_texture.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace content {
namespace {

// A line of half-width w at distance d: a hard core and a short glow around it.
float line(float d, float w, float glow) {
  const float core = d < w ? 1.0f : 0.0f;
  return std::max(core, std::exp(-d * glow) * 0.6f);
}

// How much of the seam or pattern is at (u, v): 1 on the lines, falling off beside them.
float seam(float u, float v, TubePattern pattern) {
  // Distances to the quad's edges across and along, 0 at the edge, 0.5 in the middle.
  const float du = std::min(u, 1.0f - u);
  const float dv = std::min(v, 1.0f - v);
  const float d = std::min(du, dv);
  float e = line(d, 0.02f, 40.0f);
  switch (pattern) {
    case TubePattern::Panels:
      // A thin, dim inner frame breaks up the flat panel.
      e += std::abs(d - 0.14f) < 0.008f ? 0.18f : 0.0f;
      break;
    case TubePattern::Grid:
      e = std::max(e,
                   0.55f * line(std::min(std::abs(u - 0.5f), std::abs(v - 0.5f)), 0.012f, 70.0f));
      break;
    case TubePattern::Diamonds: {
      const float diamond = std::abs(std::abs(u - 0.5f) + std::abs(v - 0.5f) - 0.5f) * 0.7071f;
      e = std::max(e, 0.6f * line(diamond, 0.012f, 60.0f));
      break;
    }
    case TubePattern::Stripes:
      // Across the tube (v edges) the seams are bright, the ring joints (u edges) only a hint.
      e = std::max(line(dv, 0.03f, 30.0f), 0.25f * line(du, 0.01f, 80.0f));
      break;
    case TubePattern::Dots: {
      const float corner = glm::length(glm::vec2(du, dv));
      const float middle = glm::length(glm::vec2(u - 0.5f, v - 0.5f));
      e = std::max(0.5f * line(d, 0.008f, 90.0f),
                   std::max(line(corner, 0.07f, 25.0f), 0.8f * line(middle, 0.05f, 30.0f)));
      break;
    }
  }
  return std::clamp(e, 0.0f, 1.0f);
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

std::optional<TubePattern> tubePatternFromName(const std::string& name) {
  for (TubePattern p : {TubePattern::Panels, TubePattern::Grid, TubePattern::Diamonds,
                        TubePattern::Stripes, TubePattern::Dots}) {
    if (name == tubePatternName(p)) return p;
  }
  return std::nullopt;
}

const char* tubePatternName(TubePattern pattern) {
  switch (pattern) {
    case TubePattern::Panels:
      return "panels";
    case TubePattern::Grid:
      return "grid";
    case TubePattern::Diamonds:
      return "diamonds";
    case TubePattern::Stripes:
      return "stripes";
    case TubePattern::Dots:
      return "dots";
  }
  return "panels";
}

const char* tubePatternNames() { return "panels, grid, diamonds, stripes or dots"; }

std::vector<uint8_t> tubePanelPixels(int size, const glm::vec3& panel, const glm::vec3& edge,
                                     TubePattern pattern) {
  return render(size, [&](float u, float v) {
    // A soft shading across the panel so each one looks slightly curved.
    const float shade = 0.8f + 0.2f * std::sin(u * glm::pi<float>());
    const float e = seam(u, v, pattern);
    return panel * shade * (1.0f - e) + edge * e;
  });
}

std::vector<uint8_t> tubeGlowPixels(int size, TubePattern pattern) {
  return render(size, [pattern](float u, float v) {
    const float e = seam(u, v, pattern);
    return glm::vec3(e * e);  // squared: only the bright core and its near glow
  });
}

}  // namespace content
