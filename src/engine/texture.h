#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Repeat, Clamp };

// An RGBA8 image in memory; row 0 is the bottom row (texture coordinate v = 0). Every change
// bumps version() so the renderer re-uploads it.
class Texture {
 public:
  // A width × height image filled with one colour (components 0..1); sizes below 1 become 1.
  Texture(int width, int height, const glm::vec4& fill = glm::vec4(1.0f));

  int width() const { return width_; }
  int height() const { return height_; }
  // Components 0..1, clamped; coordinates outside the image are ignored.
  void setPixel(int x, int y, const glm::vec4& color);
  // Transparent black outside the image.
  glm::vec4 getPixel(int x, int y) const;
  void fill(const glm::vec4& color);
  // Width × height × 4 bytes, rows bottom to top.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Repeat;
  bool mipmaps = true;
  uint64_t version() const { return version_; }

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace engine
