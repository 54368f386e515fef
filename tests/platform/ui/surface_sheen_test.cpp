#include "platform/ui/surface_sheen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using platform::sheenStrips;

// How many of the six stacked layers (each reaching 55 % of the height at most, one sixth less
// each, never shorter than the corners) cover a point this far below the top edge.
int layersOver(float depth, float height, float corner) {
  int n = 0;
  for (int i = 0; i < 6; ++i) {
    const float reach = std::max(height * 0.55f * (1.0f - static_cast<float>(i) / 6.0f), corner);
    if (depth < reach) ++n;
  }
  return n;
}

TEST(SurfaceSheen, StripsTileTheLitPartAndCarryTheStackedOpacity) {
  struct Case {
    float height;
    float corner;
  };
  for (const Case c : {Case{118.0f, 16.0f}, Case{74.0f, 16.0f}, Case{26.0f, 13.0f},
                       Case{10.0f, 5.0f}, Case{64.0f, 0.0f}}) {
    SCOPED_TRACE(testing::Message() << c.height << " / " << c.corner);
    const float a = 0.011f;
    const auto strips = sheenStrips(c.height, c.corner, a);
    ASSERT_FALSE(strips.empty());
    EXPECT_FLOAT_EQ(strips.front().top, 0.0f);
    EXPECT_FLOAT_EQ(strips.back().bottom, std::max(c.height * 0.55f, c.corner));
    for (size_t i = 0; i < strips.size(); ++i) {
      EXPECT_LT(strips[i].top, strips[i].bottom);
      if (i > 0) {
        EXPECT_FLOAT_EQ(strips[i].top, strips[i - 1].bottom);  // no gap, no overlap
      }
      const float mid = (strips[i].top + strips[i].bottom) * 0.5f;
      const int m = layersOver(mid, c.height, c.corner);
      EXPECT_NEAR(strips[i].alpha, 1.0f - std::pow(1.0f - a, static_cast<float>(m)), 1e-6f);
    }
    // The top strip takes the rounded corners, so it is at least as tall as they are.
    EXPECT_GE(strips.front().bottom, c.corner);
  }
}

TEST(SurfaceSheen, NothingForAnEmptyOrBrokenSurface) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(sheenStrips(0.0f, 4.0f, 0.011f).empty());
  EXPECT_TRUE(sheenStrips(nan, 4.0f, 0.011f).empty());
  EXPECT_TRUE(sheenStrips(80.0f, 4.0f, 0.0f).empty());  // a faded-out panel
  EXPECT_TRUE(sheenStrips(80.0f, 4.0f, nan).empty());
  const auto strips = sheenStrips(80.0f, nan, 0.011f);
  ASSERT_FALSE(strips.empty());
  EXPECT_FLOAT_EQ(strips.back().bottom, 44.0f);
}

}  // namespace
