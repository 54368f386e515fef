#include "engine/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::DynamicResolution;

// Feeds count frames of ms each; returns how many changed the scale.
int feed(DynamicResolution& d, double ms, int count) {
  int changes = 0;
  for (int i = 0; i < count; ++i) {
    changes += d.addFrame(ms) ? 1 : 0;
  }
  return changes;
}

TEST(DynamicResolution, SlowFramesLowerTheScaleStepByStepDownToTheFloor) {
  DynamicResolution d;
  EXPECT_EQ(d.scale(), 1.0f);
  EXPECT_EQ(feed(d, 18.0, 11), 0) << "a short run of slow frames is not enough";
  EXPECT_EQ(feed(d, 18.0, 1), 1);
  EXPECT_EQ(d.scale(), 0.875f);
  EXPECT_NE(d.why().find("over the 16.7 ms budget"), std::string::npos) << d.why();
  EXPECT_EQ(feed(d, 18.0, 29), 0) << "settling after a change";
  feed(d, 18.0, 1000);
  EXPECT_EQ(d.scale(), 0.25f) << "a quarter of the size at the lowest";
}

TEST(DynamicResolution, FramesFarOverTheBudgetStepDownSeveralStepsAtOnce) {
  struct Case {
    double ms;
    float expect;
  };
  // sqrt(16.7 * 0.85 / ms) of the full size, rounded down to the 1/8 grid; a frame counts as
  // three budgets at most.
  const Case cases[] = {{17.0, 0.875f}, {24.0, 0.75f}, {40.0, 0.5f}, {50.0, 0.5f}, {200.0, 0.5f}};
  for (const Case& c : cases) {
    DynamicResolution d;
    EXPECT_EQ(feed(d, c.ms, 12), 1) << c.ms;
    EXPECT_EQ(d.scale(), c.expect) << c.ms;
  }
}

TEST(DynamicResolution, FastFramesRaiseItOnlyAfterALongRunAndTheMiddleHolds) {
  DynamicResolution d;
  feed(d, 18.0, 12);
  ASSERT_EQ(d.scale(), 0.875f);
  feed(d, 18.0, 30);  // settle
  // Frames just under the budget neither lower nor raise it: no pumping around the edge.
  EXPECT_EQ(feed(d, 14.0, 1000), 0);
  EXPECT_EQ(d.scale(), 0.875f);
  EXPECT_EQ(feed(d, 6.0, 119), 0);
  EXPECT_EQ(feed(d, 6.0, 1), 1);
  EXPECT_EQ(d.scale(), 1.0f);
  EXPECT_EQ(feed(d, 6.0, 1000), 0) << "never above full size";
}

TEST(DynamicResolution, FramesThatMostlyMakeItButOftenMissLowerItAStep) {
  struct Case {
    int missEvery;  // one frame in this many takes 20 ms, the others 12 ms
    bool lowers;
  };
  // The mean stays under the budget and no run of slow frames forms: only the share of missed
  // frames in a stretch of 60 tells the stutter.
  const Case cases[] = {{5, true}, {4, true}, {6, false}, {10, false}};
  for (const Case& c : cases) {
    DynamicResolution d;
    int changes = 0;
    for (int i = 0; i < 60; ++i) {
      changes += d.addFrame(i % c.missEvery == 0 ? 20.0 : 12.0) ? 1 : 0;
    }
    EXPECT_EQ(changes, c.lowers ? 1 : 0) << "one in " << c.missEvery;
    EXPECT_EQ(d.scale(), c.lowers ? 0.875f : 1.0f) << "one in " << c.missEvery;
    if (c.lowers) {
      EXPECT_NE(d.why().find("of the last 60 frames took over the 16.7 ms budget"),
                std::string::npos)
          << d.why();
    }
  }
  // It keeps stepping while the stutter lasts, down to the floor and no further.
  DynamicResolution d;
  for (int i = 0; i < 3000; ++i) {
    d.addFrame(i % 4 == 0 ? 20.0 : 12.0);
  }
  EXPECT_EQ(d.scale(), 0.25f);
}

TEST(DynamicResolution, OneHitchOrBrokenTimesChangeNothing) {
  DynamicResolution d;
  for (int i = 0; i < 100; ++i) {
    d.addFrame(8.0);
    EXPECT_FALSE(d.addFrame(i % 10 == 0 ? 500.0 : 8.0));
  }
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), -5.0, std::numeric_limits<double>::infinity()}) {
    EXPECT_EQ(feed(d, bad, 100), 0);
  }
  EXPECT_EQ(d.scale(), 1.0f);
}

}  // namespace
