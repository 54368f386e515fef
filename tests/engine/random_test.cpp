/*
 * Pins down the random source that seeded runs rely on: the raw generator against known outputs,
 * the bounds of both ranges, and equal draws from equal seeds. The seeds are fixed, so a failure
 * repeats on each run.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Random, SplitMix64FollowsTheReferenceSequence) {
  // The first outputs of splitmix64 from state 0, as its authors publish them.
  uint64_t state = 0;
  EXPECT_EQ(engine::splitMix64(state), 0xE220A8397B1DCDAFull);
  EXPECT_EQ(engine::splitMix64(state), 0x6E789E6AA1B965F4ull);
  EXPECT_EQ(engine::splitMix64(state), 0x06C45D188009454Full);
  // Each call adds the constant once; the product wraps modulo 2^64, just as the state does.
  EXPECT_EQ(state, 3 * 0x9E3779B97F4A7C15ull);
}

TEST(Random, IntRangeExcludesItsUpperBound) {
  engine::Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    const int v = r.intRange(3, 7);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 7);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5, 6}));
  EXPECT_EQ(r.intRange(5, 5), 5);  // empty range gives the lower bound
  EXPECT_EQ(r.intRange(0, 1), 0);
}

TEST(Random, FloatRangeReachesBothEnds) {
  engine::Random r(7);
  // Both start at the opposite end, so the draws have to pull them across the range.
  float lo = 1.0f;
  float hi = 0.0f;
  for (int i = 0; i < 200000; ++i) {
    const float v = r.floatRange(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-4f);
  EXPECT_GT(hi, 1.0f - 1e-4f);
  EXPECT_EQ(r.floatRange(2.5f, 2.5f), 2.5f);
}

TEST(Random, SameSeedSameSequenceAndObservingChangesNothing) {
  engine::Random a(99);
  engine::Random b(99);
  int observed = 0;
  b.setObserver([&](engine::Random::DrawKind, double, double, double) { ++observed; });
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(a.intRange(0, 1000), b.intRange(0, 1000));
    ASSERT_EQ(a.floatRange(-1, 1), b.floatRange(-1, 1));
  }
  // 100 rounds of two draws each: the observer is called once per draw and uses up none itself.
  EXPECT_EQ(observed, 200);
  engine::Random c(100);
  int differ = 0;
  for (int i = 0; i < 10; ++i) {
    differ += a.intRange(0, 1000) != c.intRange(0, 1000);
  }
  EXPECT_GT(differ, 5);
}

}  // namespace
