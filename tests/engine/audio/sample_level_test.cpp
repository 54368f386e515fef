/*
 * Checks that the root mean square of a block is finite and right when samples are NaN, infinite
 * or very large, and zero when there are none.
 */
#include "engine/audio/sample_level.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(SampleLevel, RmsCountsBrokenSamplesAsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    std::vector<float> samples;
    float expected;
  } cases[] = {
      {{0.5f, 0.5f, 0.5f, 0.5f}, 0.5f},
      {{0.5f, nan, 0.5f, 0.5f}, std::sqrt(0.75f) * 0.5f},
      {{inf, 0.5f, -inf, 0.5f}, std::sqrt(0.5f) * 0.5f},
      {{nan, nan}, 0.0f},
      {{3e38f, 3e38f}, 3e38f},  // finite, summed in double: no overflow to infinity
  };
  for (const auto& c : cases) {
    const float r = engine::rms(c.samples);
    EXPECT_TRUE(std::isfinite(r));
    // A broken sample still counts in the divisor: one NaN among four gives sqrt(3 * 0.25 / 4) =
    // 0.433. The small fixed part covers an expected 0.
    EXPECT_NEAR(r, c.expected, c.expected * 1e-5f + 1e-7f) << c.samples.size();
  }
}

TEST(SampleLevel, AnEmptyBlockIsSilent) { EXPECT_EQ(engine::rms(nullptr, 0), 0.0f); }

}  // namespace
