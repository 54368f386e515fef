#include "engine/render/image_blur.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

std::vector<float> filled(int w, int h, float value) {
  return std::vector<float>(static_cast<size_t>(w) * h * 4, value);
}

float at(const std::vector<float>& img, int w, int x, int y, int channel = 0) {
  return img[(static_cast<size_t>(y) * w + x) * 4 + channel];
}

TEST(ImageBlur, AnEvenImageStaysEvenAtEverySizeAndSpread) {
  struct Case {
    int sw, sh, w, h;
    float spread;
  };
  // Halving (the effects' case), odd sizes, the same size, enlarging, a reach wider than the
  // image, and no blur at all.
  for (const Case c : {Case{8, 8, 4, 4, 0.77f}, Case{7, 5, 3, 2, 1.5f}, Case{4, 4, 4, 4, 0.0f},
                       Case{1, 1, 3, 3, 2.0f}, Case{5, 3, 5, 3, 8.0f}}) {
    SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.w << "x" << c.h);
    engine::ImageBlur blur;
    std::vector<float> out;
    const std::vector<float> in = filled(c.sw, c.sh, 0.5f);
    blur.run(in.data(), c.sw, c.sh, c.spread, c.w, c.h, out);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.w) * c.h * 4);
    for (float v : out) {
      EXPECT_NEAR(v, 0.5f, 1e-5f);
    }
  }
}

TEST(ImageBlur, HalvingWithoutSpreadTakesTheMeanOfEachFourTexels) {
  // 4 x 2 texels, red channel 0..7 row by row.
  std::vector<float> in(4 * 2 * 4, 0.0f);
  for (int i = 0; i < 8; ++i) {
    in[static_cast<size_t>(i) * 4] = static_cast<float>(i);
  }
  engine::ImageBlur blur;
  std::vector<float> out;
  blur.run(in.data(), 4, 2, 0.0f, 2, 1, out);
  ASSERT_EQ(out.size(), 2u * 4u);
  EXPECT_FLOAT_EQ(out[0], (0 + 1 + 4 + 5) / 4.0f);
  EXPECT_FLOAT_EQ(out[4], (2 + 3 + 6 + 7) / 4.0f);
}

TEST(ImageBlur, APointSpreadsAsTheGaussianAcrossAndDown) {
  constexpr int kSide = 41;
  constexpr int kMid = 20;
  std::vector<float> in = filled(kSide, kSide, 0.0f);
  in[(static_cast<size_t>(kMid) * kSide + kMid) * 4 + 1] = 1.0f;  // green only
  engine::ImageBlur blur;
  std::vector<float> out;
  const float spread = 1.0f;  // sigma 3 texels
  blur.run(in.data(), kSide, kSide, spread, kSide, kSide, out);
  ASSERT_EQ(engine::ImageBlur::radiusFor(spread), 8);

  double total = 0.0;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      total += at(out, kSide, x, y, 1);
      EXPECT_EQ(at(out, kSide, x, y, 0), 0.0f);  // nothing leaks into other channels
    }
  }
  EXPECT_NEAR(total, 1.0, 1e-4);  // no light lost or made away from the edges
  // Falls off as exp(-d^2 / 2 sigma^2) along each axis, the same on every side.
  const float centre = at(out, kSide, kMid, kMid, 1);
  for (int d : {1, 3, 6}) {
    const float want = centre * std::exp(-static_cast<float>(d * d) / 18.0f);
    EXPECT_NEAR(at(out, kSide, kMid + d, kMid, 1), want, 1e-6f);
    EXPECT_NEAR(at(out, kSide, kMid, kMid - d, 1), want, 1e-6f);
    EXPECT_NEAR(at(out, kSide, kMid + d, kMid + d, 1), centre * std::exp(-2.0f * d * d / 18.0f),
                1e-6f);
  }
  EXPECT_EQ(at(out, kSide, kMid + 9, kMid, 1), 0.0f);  // beyond the reach
}

TEST(ImageBlur, BrokenSamplesCountAsBlackAndBadSizesGiveNothing) {
  std::vector<float> in = filled(6, 6, 0.5f);
  in[(2 * 6 + 2) * 4] = std::numeric_limits<float>::quiet_NaN();
  in[(4 * 6 + 5) * 4 + 2] = std::numeric_limits<float>::infinity();
  engine::ImageBlur blur;
  std::vector<float> out;
  blur.run(in.data(), 6, 6, 0.5f, 6, 6, out);
  ASSERT_EQ(out.size(), 6u * 6u * 4u);
  for (float v : out) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LE(v, 0.5f + 1e-5f);
  }
  EXPECT_LT(at(out, 6, 2, 2, 0), 0.45f);          // the hole shows, darker
  EXPECT_NEAR(at(out, 6, 2, 2, 1), 0.5f, 1e-5f);  // only in its own channel

  // A spread that is not a number blurs as none.
  blur.run(in.data(), 6, 6, std::numeric_limits<float>::quiet_NaN(), 6, 6, out);
  EXPECT_EQ(at(out, 6, 2, 2, 0), 0.0f);
  EXPECT_NEAR(at(out, 6, 3, 3, 0), 0.5f, 1e-6f);

  for (const auto& [sw, sh, w, h] : {std::array<int, 4>{0, 4, 2, 2}, std::array<int, 4>{4, 4, 0, 1},
                                     std::array<int, 4>{4, 4, 2, -3}}) {
    blur.run(in.data(), sw, sh, 1.0f, w, h, out);
    EXPECT_TRUE(out.empty());
  }
  blur.run(nullptr, 4, 4, 1.0f, 2, 2, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
