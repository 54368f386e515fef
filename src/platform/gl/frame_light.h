#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace platform {

// How much light a drawn picture gives: the mean relative luminance (0 black .. 1 white, from
// sRGB pixels) of the whole picture and of each cell of a 4 x 4 grid, so a flash of one part of
// the screen shows even where the whole picture's mean hardly moves.
struct FrameLight {
  static constexpr int kGrid = 4;
  float mean = 0.0f;
  std::array<float, kGrid * kGrid> cells{};  // row by row, from the top left
};

// The light of RGBA8 pixels given bottom row first (as GL reads them). An empty picture is dark.
FrameLight measureFrameLight(const std::vector<uint8_t>& rgbaBottomUp, int width, int height);

// Reads the current draw framebuffer (width x height from the origin) into pixels, which is
// reused from frame to frame, and measures it. Needs a current GL context.
FrameLight readFrameLight(int width, int height, std::vector<uint8_t>& pixels);

}  // namespace platform
