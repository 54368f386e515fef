#include "content/music/menu_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// The loop: its length, quiet but not silent, and its end runs into its beginning without a
// jump larger than the music's own steps from sample to sample.
TEST(MenuLoop, QuietSeamlessLoopOfWholeBars) {
  constexpr int kRate = 44100;
  const std::vector<float> loop = content::renderMenuLoop(kRate);
  ASSERT_EQ(loop.size(), content::menuLoopFrameCount(kRate) * 2);
  EXPECT_NEAR(static_cast<double>(loop.size()) / 2 / kRate, 4 * 2.4, 1e-3) << "four bars at 100";

  double sum = 0.0;
  float largestStep = 0.0f;
  for (size_t i = 0; i < loop.size(); ++i) {
    sum += static_cast<double>(loop[i]) * loop[i];
    if (i >= 2) largestStep = std::max(largestStep, std::fabs(loop[i] - loop[i - 2]));
  }
  const double rms = std::sqrt(sum / static_cast<double>(loop.size()));
  EXPECT_LE(rms, content::kMenuLoopRms + 1e-4);
  EXPECT_GE(rms, content::kMenuLoopRms * 0.5);
  for (size_t c = 0; c < 2; ++c) {
    const float seam = std::fabs(loop[c] - loop[loop.size() - 2 + c]);
    EXPECT_LE(seam, largestStep) << "channel " << c;
  }
}

TEST(MenuLoop, RefusedRateGivesNothing) {
  EXPECT_TRUE(content::renderMenuLoop(100).empty());
  EXPECT_EQ(content::menuLoopFrameCount(100), 0u);
}

}  // namespace
