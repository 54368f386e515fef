/*
 * Computes textures pixel by pixel from the arguments, with row 0 as the bottom. The loops take
 * their bounds from the created texture rather than from the requested size. The checker picks one
 * of two colours, while the others blend two colours by a weight worked out from the pixel's
 * position or, for noise, from a random lattice. Only the noise generator consumes random draws,
 * and their number depends on the texture's width.
 */
#include "engine/procedural_textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/random.h"

namespace engine {

std::shared_ptr<Texture> makeCheckerTexture(int size, int cells, const glm::vec4& a,
                                            const glm::vec4& b) {
  auto t = std::make_shared<Texture>(size, size);
  const int n = std::max(cells, 1);
  for (int y = 0; y < t->height(); ++y) {
    for (int x = 0; x < t->width(); ++x) {
      // Integer division spreads uneven sizes over the cells: 10 pixels in 3 cells give widths of
      // 4, 3 and 3.
      const int cx = x * n / t->width();
      const int cy = y * n / t->height();
      t->setPixel(x, y, (cx + cy) % 2 == 0 ? a : b);
    }
  }
  t->filter = FilterMode::Point;
  return t;
}

std::shared_ptr<Texture> makePanelTexture(int size, const glm::vec4& fill, const glm::vec4& edge,
                                          float edgeWidth) {
  auto t = std::make_shared<Texture>(size, size);
  // The lower bound keeps the division by w below away from zero; at 0.5 the fade reaches the
  // centre.
  const float w = std::clamp(edgeWidth, 1e-3f, 0.5f);
  for (int y = 0; y < t->height(); ++y) {
    for (int x = 0; x < t->width(); ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t->width());
      const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(t->height());
      const float d = std::min(std::min(u, 1.0f - u), std::min(v, 1.0f - v));  // to the border
      // Squaring makes the fade flatten out towards the fill: with a width of 0.25, a pixel 0.125
      // from the border has k = 0.5 and takes 0.25 of the edge colour.
      const float k = std::clamp(1.0f - d / w, 0.0f, 1.0f);
      t->setPixel(x, y, glm::mix(fill, edge, k * k));
    }
  }
  return t;
}

std::shared_ptr<Texture> makeRadialTexture(int size, const glm::vec4& inner, const glm::vec4& outer,
                                           float falloff) {
  auto t = std::make_shared<Texture>(size, size);
  const float f = std::max(falloff, 0.01f);
  for (int y = 0; y < t->height(); ++y) {
    for (int x = 0; x < t->width(); ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(t->width()) * 2.0f - 1.0f;
      const float v =
          (static_cast<float>(y) + 0.5f) / static_cast<float>(t->height()) * 2.0f - 1.0f;
      // Corners lie farther than 1 from the centre, so they are held at the outer colour. With
      // falloff 2, a pixel at r = 0.5 is 0.25 of the way to outer.
      const float r = std::min(std::sqrt(u * u + v * v), 1.0f);
      t->setPixel(x, y, glm::mix(inner, outer, std::pow(r, f)));
    }
  }
  t->wrap = WrapMode::Clamp;
  return t;
}

std::shared_ptr<Texture> makeNoiseTexture(int size, Random& random, const glm::vec4& a,
                                          const glm::vec4& b) {
  auto t = std::make_shared<Texture>(size, size);
  // A coarse lattice of random values, smoothly interpolated and wrapped so the result tiles.
  const int cells = std::max(2, t->width() / 8);
  std::vector<float> lattice(static_cast<size_t>(cells * cells));
  for (float& v : lattice) {
    v = random.value();
  }
  // Index cells wraps to 0, so the last column and row blend towards the first ones. The remainder
  // works only for indices that are not negative.
  auto at = [&](int cx, int cy) {
    return lattice[static_cast<size_t>(((cy % cells) * cells) + (cx % cells))];
  };
  for (int y = 0; y < t->height(); ++y) {
    for (int x = 0; x < t->width(); ++x) {
      const float fx =
          static_cast<float>(x) * static_cast<float>(cells) / static_cast<float>(t->width());
      const float fy =
          static_cast<float>(y) * static_cast<float>(cells) / static_cast<float>(t->height());
      const int ix = static_cast<int>(fx);
      const int iy = static_cast<int>(fy);
      float sx = fx - static_cast<float>(ix);
      float sy = fy - static_cast<float>(iy);
      // This easing has zero slope at 0 and 1, which hides creases along the lattice lines; 0.25
      // becomes about 0.156.
      sx = sx * sx * (3.0f - 2.0f * sx);
      sy = sy * sy * (3.0f - 2.0f * sy);
      const float top = std::lerp(at(ix, iy + 1), at(ix + 1, iy + 1), sx);
      const float bottom = std::lerp(at(ix, iy), at(ix + 1, iy), sx);
      t->setPixel(x, y, glm::mix(a, b, std::lerp(bottom, top, sy)));
    }
  }
  return t;
}

std::shared_ptr<Texture> makeGradientTexture(int height, const glm::vec4& a, const glm::vec4& b) {
  auto t = std::make_shared<Texture>(1, height);
  for (int y = 0; y < t->height(); ++y) {
    // Dividing by height - 1 lets the last row reach b exactly; a single row takes a and avoids
    // dividing by zero.
    const float k =
        t->height() > 1 ? static_cast<float>(y) / static_cast<float>(t->height() - 1) : 0.0f;
    t->setPixel(0, y, glm::mix(a, b, k));
  }
  t->wrap = WrapMode::Clamp;
  return t;
}

}  // namespace engine
