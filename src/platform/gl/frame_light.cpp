/*
 * Turns a rendered picture into light figures in two steps: readFrameLight() pulls the framebuffer
 * into a caller-owned byte buffer, and measureFrameLight() averages it. The averaging decodes each
 * colour byte through a shared lookup table, weights the three channels into one luminance, and
 * adds that to both a grid cell and the total. Alpha is ignored.
 */
#include "platform/gl/frame_light.h"

#include <epoxy/gl.h>

#include <cmath>

namespace platform {
namespace {

// sRGB code value to linear light, once for all 256 values.
const std::array<float, 256>& linearTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (int i = 0; i < 256; ++i) {
      const double c = i / 255.0;
      // The curve is linear near black and a power above it: byte 128 is 0.502 and decodes to
      // about 0.216, not half.
      t[static_cast<size_t>(i)] =
          static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return t;
  }();
  return table;
}

}  // namespace

FrameLight measureFrameLight(const std::vector<uint8_t>& rgbaBottomUp, int width, int height) {
  FrameLight light;
  if (width <= 0 || height <= 0 ||
      rgbaBottomUp.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    return light;
  }
  const std::array<float, 256>& lin = linearTable();
  constexpr int g = FrameLight::kGrid;
  std::array<double, g * g> sums{};
  std::array<long, g * g> counts{};
  double total = 0.0;
  for (int y = 0; y < height; ++y) {
    // With height 720, y = 0 gives 719 * 4 / 720 = 3, the bottom row, and y = 719 gives 0.
    const int row = (height - 1 - y) * g / height;  // grid rows count from the top
    const uint8_t* p = rgbaBottomUp.data() + static_cast<size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x, p += 4) {
      const double l = 0.2126 * lin[p[0]] + 0.7152 * lin[p[1]] + 0.0722 * lin[p[2]];
      const int cell = row * g + x * g / width;
      sums[static_cast<size_t>(cell)] += l;
      ++counts[static_cast<size_t>(cell)];
      total += l;
    }
  }
  light.mean = static_cast<float>(total / (static_cast<double>(width) * height));
  for (size_t i = 0; i < sums.size(); ++i) {
    // A picture under 4 pixels wide or high leaves some cells without pixels; they stay 0 instead
    // of dividing by zero.
    light.cells[i] = counts[i] > 0 ? static_cast<float>(sums[i] / counts[i]) : 0.0f;
  }
  return light;
}

FrameLight readFrameLight(int width, int height, std::vector<uint8_t>& pixels) {
  if (width <= 0 || height <= 0) {
    return {};
  }
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return measureFrameLight(pixels, width, height);
}

}  // namespace platform
