/*
 * Runs loudnessLevel over a table of levels: each is doubled and held between 0 and 1, so 0.9
 * gives 1, while NaN and both infinities give 0.
 */
#include "audio/loudness_level.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(LoudnessLevel, DoublesTheLevelAndHoldsItBetweenSilenceAndLoudest) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float level;
    float expected;
  } cases[] = {
      {0.0f, 0.0f},  {0.1f, 0.2f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.9f, 1.0f},
      {-0.3f, 0.0f}, {nan, 0.0f},  {inf, 0.0f},   {-inf, 0.0f},
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(loudnessLevel(c.level), c.expected) << c.level;
  }
}

}  // namespace
