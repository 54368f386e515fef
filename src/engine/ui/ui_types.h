#pragma once

#include <algorithm>
#include <glm/glm.hpp>

namespace engine {

// An axis-aligned rectangle in canvas reference units (1280 x 720 at the reference
// resolution), origin at the bottom left, y up.
struct UiRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  glm::vec2 min() const { return {x, y}; }
  glm::vec2 size() const { return {width, height}; }
  glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included on the low side, excluded on the high side.
  bool contains(glm::vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  // The overlap of two rectangles; zero-sized when they do not meet.
  UiRect intersect(const UiRect& o) const {
    const float x0 = std::max(x, o.x);
    const float y0 = std::max(y, o.y);
    const float x1 = std::min(xMax(), o.xMax());
    const float y1 = std::min(yMax(), o.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  bool operator==(const UiRect&) const = default;
};

// Keyboard and gamepad focus moves.
enum class NavDirection { Up, Down, Left, Right };

}  // namespace engine
