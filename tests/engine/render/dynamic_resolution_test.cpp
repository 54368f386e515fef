#include "engine/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>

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
  EXPECT_EQ(d.scale(), 0.75f);
  EXPECT_NE(d.why().find("over the 16.7 ms budget"), std::string::npos) << d.why();
  EXPECT_EQ(feed(d, 18.0, 29), 0) << "settling after a change";
  feed(d, 18.0, 1000);
  EXPECT_EQ(d.scale(), 0.2f) << "a fifth of the size at the lowest";
}

TEST(DynamicResolution, FramesFarOverTheBudgetStepDownSeveralStepsAtOnce) {
  struct Case {
    double ms;
    float expect;
  };
  // sqrt(16.7 * 0.75 / ms) of the full size, rounded down to the 1/8 grid; a frame counts as
  // three budgets at most.
  const Case cases[] = {{17.0, 0.75f}, {24.0, 0.625f}, {40.0, 0.5f}, {50.0, 0.5f}, {200.0, 0.5f}};
  for (const Case& c : cases) {
    DynamicResolution d;
    EXPECT_EQ(feed(d, c.ms, 12), 1) << c.ms;
    EXPECT_EQ(d.scale(), c.expect) << c.ms;
  }
}

// Frames of a machine where part of every frame does not shrink with the scene: fixed + perArea
// times the drawn share of the window.
double frameAt(float scale, double fixed, double perArea) {
  return fixed + perArea * static_cast<double>(scale) * static_cast<double>(scale);
}

// Feeds frames at the current scale until it changes (or count frames went by).
void runUntilChange(DynamicResolution& d, double fixed, double perArea, int count = 200) {
  for (int i = 0; i < count; ++i) {
    if (d.addFrame(frameAt(d.scale(), fixed, perArea))) {
      return;
    }
  }
}

TEST(DynamicResolution, TheSecondStepDownAllowsForThePartOfAFrameThatDoesNotShrink) {
  struct Case {
    double fixed, perArea;
    float second;  // the scale after the second step down
  };
  const Case cases[] = {
      // 38 ms at full size, 22.25 at half: 17 ms never shrink, more than the budget can hold, so
      // straight to the floor (the area alone would have asked for 3/8).
      {17.0, 21.0, 0.2f},
      // 43 ms at full size, half to begin with, 16 there: a fixed 7 ms leaves room for 3/8,
      // one step, as the area alone would say (the estimate goes further only when it must).
      {7.0, 36.0, 0.375f},
      // 39 ms at full size, 16.5 at half: a fixed 9 ms leaves room for a quarter only, where the
      // area alone would have said 3/8.
      {9.0, 30.0, 0.25f},
  };
  for (const Case& c : cases) {
    DynamicResolution d;
    runUntilChange(d, c.fixed, c.perArea);
    const float first = d.scale();
    EXPECT_LT(first, 1.0f);
    runUntilChange(d, c.fixed, c.perArea);
    EXPECT_EQ(d.scale(), c.second) << c.fixed << " + " << c.perArea << " s^2, first " << first;
  }
  // Frames that do not get faster at a smaller size tell nothing: one step at a time as before.
  DynamicResolution d;
  feed(d, 18.0, 12);
  ASSERT_EQ(d.scale(), 0.75f);
  feed(d, 18.0, 42);
  EXPECT_EQ(d.scale(), 0.625f);
}

TEST(DynamicResolution, FastFramesRaiseItOnlyAfterALongRunAndTheMiddleHolds) {
  DynamicResolution d;
  feed(d, 18.0, 12);
  ASSERT_EQ(d.scale(), 0.75f);
  feed(d, 18.0, 30);  // settle
  // Frames just under the budget neither lower nor raise it: no pumping around the edge.
  EXPECT_EQ(feed(d, 14.0, 1000), 0);
  EXPECT_EQ(d.scale(), 0.75f);
  EXPECT_EQ(feed(d, 6.0, 119), 0);
  EXPECT_EQ(feed(d, 6.0, 1), 1);
  EXPECT_EQ(d.scale(), 0.875f);
  EXPECT_EQ(feed(d, 6.0, 30 + 120), 1);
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
      EXPECT_NE(d.why().find("12 of the last " + std::to_string(c.missEvery * 11 + 1) +
                             " frames took over the 16.7 ms budget"),
                std::string::npos)
          << d.why();
    }
  }
  // It keeps stepping while the stutter lasts, down to the floor and no further.
  DynamicResolution d;
  for (int i = 0; i < 3000; ++i) {
    d.addFrame(i % 4 == 0 ? 20.0 : 12.0);
  }
  EXPECT_EQ(d.scale(), 0.2f);
}

// Brings d down to scale a step at a time (frames just over the budget), then lets it settle.
void lowerTo(DynamicResolution& d, float scale) {
  while (d.scale() > scale) {
    feed(d, 18.0, 1);
  }
  ASSERT_EQ(d.scale(), scale);
  feed(d, 12.0, 30);
}

TEST(DynamicResolution, AtTheSmallestSizesAFewMissesLowerItAndFastFramesGoBackOntoTheGrid) {
  struct Case {
    float scale;
    int misses;  // of 60 frames at 20 ms, the others 12 ms
    float after;
  };
  const Case cases[] = {
      {0.25f, 2, 0.2f},    // two frames in sixty stutter: the last resort
      {0.25f, 1, 0.25f},   // one may be the machine
      {0.375f, 2, 0.25f},  // the softest sizes all hold the frame rate so
      {0.5f, 2, 0.5f},     // above them it takes many, as before
      {0.2f, 30, 0.2f},    // and below the floor there is nothing
  };
  for (const Case& c : cases) {
    DynamicResolution d;
    lowerTo(d, c.scale);
    for (int i = 0; i < 60; ++i) {
      d.addFrame(i < c.misses ? 20.0 : 12.0);
    }
    EXPECT_EQ(d.scale(), c.after) << c.scale << " with " << c.misses << " misses";
  }
  // Up from the fifth a step lands on the quarter, then on the eighths as before.
  DynamicResolution d;
  lowerTo(d, 0.2f);
  runUntilChange(d, 0.0, 24.0, 10000);  // 0.96 ms at a fifth: fast
  EXPECT_EQ(d.scale(), 0.25f);
  runUntilChange(d, 0.0, 24.0, 10000);
  EXPECT_EQ(d.scale(), 0.375f);
}

TEST(DynamicResolution, ASizeThatStutteredIsTriedAgainOnlyAfterLongerAndLonger) {
  DynamicResolution d;
  lowerTo(d, 0.25f);
  // Each time the quarter stutters (two misses), the run of fast frames that brings it back
  // from the fifth doubles, up to 16 times the usual 120.
  int previous = 0;
  for (int round = 0; round < 6; ++round) {
    d.addFrame(20.0);
    d.addFrame(20.0);
    ASSERT_EQ(d.scale(), 0.2f) << round;
    feed(d, 6.0, 30);  // settle
    int fast = 0;
    while (d.scale() == 0.2f && fast < 5000) {
      d.addFrame(6.0);
      ++fast;
    }
    ASSERT_EQ(d.scale(), 0.25f) << round;
    if (previous > 0) {
      EXPECT_EQ(fast, std::min(previous * 2, 16 * 120)) << round;
    }
    previous = fast;
    feed(d, 12.0, 30);
  }
  EXPECT_EQ(previous, 16 * 120);
}

// With the sharp picture first, where the size and the frame rate end up on a machine whose
// frames take fixed + perArea s^2 ms at every size s (the cost does not depend on the rate).
TEST(DynamicResolution, TheSharpPictureHalvesTheFrameRateBeforeGoingBelowHalfTheSize) {
  struct Case {
    const char* machine;
    double fixed, perArea;
    DynamicResolution::Priority priority;
    float scale;
    int interval;
  };
  using P = DynamicResolution::Priority;
  const Case cases[] = {
      // 13 ms at full size: both keep the full size and the full rate.
      {"fast", 2.0, 11.0, P::SharpPicture, 1.0f, 1},
      {"fast", 2.0, 11.0, P::SmoothMotion, 1.0f, 1},
      // 26 ms at full size, 9.5 at half: 60 fps holds at half the size or more.
      {"quiet two cores", 4.0, 22.0, P::SharpPicture, 0.625f, 1},
      {"quiet two cores", 4.0, 22.0, P::SmoothMotion, 0.625f, 1},
      // 60 ms at full size, 21 at half: the smooth motion goes down to a fifth, the sharp picture
      // stays at half the size every other vblank.
      {"busy two cores", 8.0, 52.0, P::SharpPicture, 0.5f, 2},
      {"busy two cores", 8.0, 52.0, P::SmoothMotion, 0.2f, 1},
      // 150 ms at full size, 45 at half: even every other vblank misses at half the size, so
      // then the size gives too.
      {"very slow", 10.0, 140.0, P::SharpPicture, 0.375f, 2},
  };
  for (const Case& c : cases) {
    DynamicResolution d(c.priority);
    for (int i = 0; i < 20000; ++i) {
      d.addFrame(frameAt(d.scale(), c.fixed, c.perArea));
    }
    const bool sharp = c.priority == P::SharpPicture;
    EXPECT_EQ(d.scale(), c.scale) << c.machine << (sharp ? ", sharp" : ", smooth");
    EXPECT_EQ(d.frameInterval(), c.interval) << c.machine << (sharp ? ", sharp" : ", smooth");
    EXPECT_DOUBLE_EQ(d.frameBudgetMs(), c.interval * 1000.0 / 60.0) << c.machine;
  }
}

// Brings a sharp-picture d to half the size every other vblank, settled.
void halveTheRateAtHalfTheSize(DynamicResolution& d) {
  lowerTo(d, 0.5f);
  feed(d, 18.0, 12);
  ASSERT_EQ(d.frameInterval(), 2) << "at half the size the rate gives, not the size";
  ASSERT_EQ(d.scale(), 0.5f);
  feed(d, 18.0, 30);  // settle
}

TEST(DynamicResolution, TheFullRateComesBackWhenAStretchOfFramesWouldHaveHeldIt) {
  struct Case {
    const char* frames;
    double usual, other;  // ms: every otherEvery-th frame takes other, the rest usual
    int otherEvery;
    bool back;
  };
  const Case cases[] = {
      // A mean well under 16.7 ms with few frames over it: 60 per second holds.
      {"13 ms, one in 60 at 18", 13.0, 18.0, 60, true},
      {"8 ms", 8.0, 8.0, 1, true},
      // Under the lower rate's budget but not under the full rate's with a margin.
      {"15 ms", 15.0, 15.0, 1, false},
      {"13 ms, one in 10 at 18", 13.0, 18.0, 10, false},
      {"20 ms", 20.0, 20.0, 1, false},
  };
  using P = DynamicResolution::Priority;
  for (const Case& c : cases) {
    DynamicResolution d(P::SharpPicture);
    halveTheRateAtHalfTheSize(d);
    int frame = 0;
    while (d.frameInterval() == 2 && frame < 2000) {
      d.addFrame(frame % c.otherEvery == 0 ? c.other : c.usual);
      ++frame;
    }
    EXPECT_EQ(d.frameInterval(), c.back ? 1 : 2) << c.frames;
    EXPECT_EQ(d.scale(), 0.5f) << c.frames;
    if (c.back) {
      EXPECT_EQ(frame, 120) << c.frames << ": one stretch";
      EXPECT_NE(d.why().find("60 frames per second again"), std::string::npos) << d.why();
    }
  }
}

TEST(DynamicResolution, EachFailedReturnToTheFullRateMakesTheNextWaitTwiceAsLong) {
  using P = DynamicResolution::Priority;
  DynamicResolution d(P::SharpPicture);
  halveTheRateAtHalfTheSize(d);
  for (const int stretch : {120, 240, 480}) {
    EXPECT_EQ(feed(d, 8.0, stretch - 1), 0) << stretch;
    EXPECT_EQ(feed(d, 8.0, 1), 1) << stretch;
    ASSERT_EQ(d.frameInterval(), 1) << stretch;
    feed(d, 8.0, 30);
    feed(d, 18.0, 12);  // the full rate did not hold
    ASSERT_EQ(d.frameInterval(), 2) << stretch;
    feed(d, 8.0, 30);
  }
}

TEST(DynamicResolution, StutterAtHalfTheSizeHalvesTheRateAndBelowItTheSizeStillGives) {
  using P = DynamicResolution::Priority;
  DynamicResolution d(P::SharpPicture);
  lowerTo(d, 0.5f);
  // Twelve misses in a stretch, as at any size above the smallest.
  for (int i = 0; i < 60 && d.frameInterval() == 1; ++i) {
    d.addFrame(i % 4 == 0 ? 20.0 : 12.0);
  }
  EXPECT_EQ(d.frameInterval(), 2);
  EXPECT_EQ(d.scale(), 0.5f);
  EXPECT_NE(d.why().find("frames took over the 16.7 ms budget"), std::string::npos) << d.why();
  feed(d, 20.0, 30);
  // Every other vblank, frames over its budget lower the size, down to the smallest.
  feed(d, 36.0, 12);
  EXPECT_EQ(d.scale(), 0.375f);
  EXPECT_NE(d.why().find("over the 33.3 ms budget"), std::string::npos) << d.why();
  feed(d, 36.0, 2000);
  EXPECT_EQ(d.scale(), 0.2f);
  EXPECT_EQ(d.frameInterval(), 2);
  // Fast frames there raise it back to half the size, not beyond, at the lower rate.
  runUntilChange(d, 0.0, 60.0, 10000);  // 2.4 ms at a fifth: fast for either rate
  EXPECT_EQ(d.scale(), 0.25f);
  runUntilChange(d, 0.0, 60.0, 10000);
  runUntilChange(d, 0.0, 60.0, 10000);
  EXPECT_EQ(d.scale(), 0.5f);
  EXPECT_EQ(d.frameInterval(), 2);
  runUntilChange(d, 0.0, 60.0, 10000);  // 15 ms at half: too close to 60 per second's 16.7
  EXPECT_EQ(d.frameInterval(), 2);
}

TEST(DynamicResolution, SwitchingThePriorityMovesTheRateAtOnce) {
  using P = DynamicResolution::Priority;
  struct Case {
    float scale;  // reached with the smooth motion first
    bool rateChanges;
    int interval;  // with the sharp picture first
  };
  const Case cases[] = {{0.25f, true, 2}, {0.5f, false, 1}, {0.75f, false, 1}};
  for (const Case& c : cases) {
    DynamicResolution d;
    lowerTo(d, c.scale);
    EXPECT_EQ(d.setPriority(P::SharpPicture), c.rateChanges) << c.scale;
    EXPECT_EQ(d.frameInterval(), c.interval) << c.scale;
    EXPECT_EQ(d.scale(), c.scale) << "the size stays; the frames decide the rest";
    EXPECT_FALSE(d.setPriority(P::SharpPicture)) << "no change, nothing to tell";
    EXPECT_EQ(d.setPriority(P::SmoothMotion), c.rateChanges) << c.scale;
    EXPECT_EQ(d.frameInterval(), 1) << c.scale;
  }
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
