#include "platform/gl/frame_light.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// RGBA8 pixels, bottom row first, all of one grey except the top left quarter of the picture.
std::vector<uint8_t> picture(int w, int h, uint8_t grey, uint8_t topLeft) {
  std::vector<uint8_t> p(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool inTopLeft = y >= h / 2 && x < w / 2;  // GL rows count from the bottom
      uint8_t* px = p.data() + (static_cast<size_t>(y) * w + x) * 4;
      px[0] = px[1] = px[2] = inTopLeft ? topLeft : grey;
    }
  }
  return p;
}

// Whole-picture and per-cell light in linear luminance: black 0, white 1, sRGB 188 about a half;
// the cells count rows from the top; an empty or short picture is dark, not a crash.
TEST(FrameLight, MeasuresTheMeanAndTheGridInLinearLight) {
  const struct {
    const char* what;
    uint8_t grey, topLeft;
    float mean, topLeftCell, bottomRightCell;
  } cases[] = {
      {"black", 0, 0, 0.0f, 0.0f, 0.0f},
      {"white", 255, 255, 1.0f, 1.0f, 1.0f},
      {"sRGB 188 is about half the light", 188, 188, 0.5029f, 0.5029f, 0.5029f},
      {"a white top left quarter on black", 0, 255, 0.25f, 1.0f, 0.0f},
  };
  for (const auto& c : cases) {
    const platform::FrameLight light =
        platform::measureFrameLight(picture(64, 32, c.grey, c.topLeft), 64, 32);
    EXPECT_NEAR(light.mean, c.mean, 1e-3f) << c.what;
    EXPECT_NEAR(light.cells[0], c.topLeftCell, 1e-3f) << c.what;
    EXPECT_NEAR(light.cells[5], c.topLeftCell, 1e-3f) << c.what;  // still in the quarter
    EXPECT_NEAR(light.cells[15], c.bottomRightCell, 1e-3f) << c.what;
    EXPECT_NEAR(light.cells[3], c.grey == 0 ? 0.0f : c.mean, 0.51f) << c.what;
  }
  EXPECT_EQ(platform::measureFrameLight({}, 64, 32).mean, 0.0f);
  EXPECT_EQ(platform::measureFrameLight(std::vector<uint8_t>(10, 255), 64, 32).mean, 0.0f);
  EXPECT_EQ(platform::measureFrameLight(picture(4, 4, 255, 255), 0, 4).mean, 0.0f);
}

}  // namespace
