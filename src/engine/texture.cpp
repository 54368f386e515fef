/*
 * Float colours are stored as four bytes per pixel in one row-major array and scaled back when
 * read.
 */
#include "engine/texture.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Rounds to the nearest step: 0.5 gives 127.5 and so 128, which getPixel returns as about 0.502.
uint8_t toByte(float v) {
  return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

Texture::Texture(int width, int height, const glm::vec4& fillColor)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  fill(fillColor);
}

void Texture::setPixel(int x, int y, const glm::vec4& color) {
  // An ignored write leaves version_ alone, so it causes no new upload.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return;
  }
  // In an image 10 wide, pixel (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  for (int c = 0; c < 4; ++c) {
    pixels_[i + static_cast<size_t>(c)] = toByte(color[c]);
  }
  ++version_;
}

glm::vec4 Texture::getPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) {
    return glm::vec4(0.0f);
  }
  const size_t i =
      (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return glm::vec4(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]) / 255.0f;
}

void Texture::fill(const glm::vec4& color) {
  const uint8_t rgba[4] = {toByte(color.r), toByte(color.g), toByte(color.b), toByte(color.a)};
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    std::copy(rgba, rgba + 4, pixels_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  ++version_;
}

}  // namespace engine
