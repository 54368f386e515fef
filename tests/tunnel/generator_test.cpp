/*
 * Checks how the generator fills a tunnel segment with items and in which order it goes through
 * its patterns. The first part calls single patterns through PatternRig and compares the recorded
 * curve and ring rotations with worked values. The second part lets TunnelRig move along the chain
 * of segments and reads the recorded calls of each one. Some counters, such as x, ii, v and vv,
 * are static and outlast a run, while tipo and withItems start again, so the order of calls within
 * a test matters.
 */
#include "tunnel/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "tunnel_rig.h"

namespace {

using tunnel_testing::Recorder;
using tunnel_testing::smallConfig;
using tunnel_testing::TunnelRig;

using Spot = std::pair<float, float>;  // curve rotation, ring rotation (degrees)

// A rig whose generator runs no callbacks by itself; the test calls patterns directly on the
// current segment.
struct PatternRig {
  // The callbacks are cleared before the chain is set up, so nothing is placed unasked.
  // GenerateItems then makes pipes[1] the current segment and sets angleStep, which the patterns
  // need, and the recorder is emptied for the test's own calls.
  explicit PatternRig(int C, uint64_t seed = 1) : rig(config(C), seed) {
    rig.generator().GenerateEvent.clear();
    rig.first();
    pipe = rig.chain().pipes[1];
    rig.generator().GenerateItems(*pipe, true);
    rig.recorder().clear();
  }
  static content::TunnelConfig config(int C) {
    // C is passed twice, which pins the ring count to it: with 7, the random pattern places one
    // item on each of seven rings.
    auto c = smallConfig(10, C, C, 5.0f, 5.0f, 4, 0);
    c.generateEvent.clear();
    return c;
  }
  // Turns the records into pairs in the order of placement, so a comparison checks the sequence as
  // well as the positions.
  std::vector<Spot> spots() {
    std::vector<Spot> out;
    for (const auto& p : rig.recorder().placements) {
      out.emplace_back(p.curveRotation, p.ringRotation);
    }
    return out;
  }
  Generator& g() { return rig.generator(); }
  float S() { return rig.generator().angleStep; }

  TunnelRig rig;
  Pipe* pipe = nullptr;
};

TEST(Generator, GenerateItemsWithoutItemsChangesNothing) {
  TunnelRig rig(smallConfig());
  int calls = 0;
  // Replaces the callback list with a counter, so that a call is noticed without any item being
  // placed.
  rig.generator().GenerateEvent = {[&calls] { ++calls; }};
  rig.h().frames(1);
  Pipe& p = *rig.chain().pipes[0];
  p.Generate();
  rig.generator().GenerateItems(p, false);
  EXPECT_EQ(calls, 0);
  // x starts at -1 and goes up with each filled segment, so the first one has x = 0.
  EXPECT_EQ(Generator::x, -1);
  EXPECT_FALSE(rig.generator().withItems);
  EXPECT_EQ(rig.generator().pipe, nullptr);
  rig.generator().GenerateItems(p, true);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Generator::x, 0);
  EXPECT_TRUE(rig.generator().withItems);
  EXPECT_EQ(rig.generator().pipe, &p);
  EXPECT_EQ(rig.generator().angleStep, p.CurveAngle() / static_cast<float>(p.CurveSegmentCount()));
}

TEST(Generator, WorkedExampleForTenLanes) {
  // Twelve rings give two rows, at rings 0 and 10. Ten lanes lie 36 degrees apart, so 36 is lane 1
  // and 108 is lane 3.
  PatternRig r(12);
  const float S = r.S();
  r.g().generateWall(r.g().p1, 4);
  EXPECT_EQ(r.spots(), (std::vector<Spot>{{0, 36}, {0, 108}, {10 * S, 36}, {10 * S, 108}}));

  r.rig.recorder().clear();
  // With a count of 2 this wall takes lanes 1, 3 and 5 in both rows.
  r.g().generateWallOrdenado(r.g().p1, 2);
  EXPECT_EQ(
      r.spots(),
      (std::vector<Spot>{{0, 36}, {0, 108}, {0, 180}, {10 * S, 36}, {10 * S, 108}, {10 * S, 180}}));

  r.rig.recorder().clear();
  r.g().generateDoubles(r.g().p1);
  std::vector<Spot> doubles;
  // Each row fills lanes 0 to 8. Even lanes sit on the row's own ring and odd ones three rings
  // further, so lane 0 is at ring 0 and lane 1 at ring 3.
  for (int j : {0, 10}) {
    for (int i = 0; i < 9; ++i) {
      const float ring = static_cast<float>(i) * 360.0f / 10.0f;
      doubles.emplace_back(i % 2 == 0 ? S * static_cast<float>(j) : S * static_cast<float>(j + 3),
                           ring);
    }
  }
  EXPECT_EQ(r.spots(), doubles);

  r.rig.recorder().clear();
  r.g().generateSingle(r.g().p1);
  // The single item is recorded at 360 degrees, not 0; the comparison is by number, so the two are
  // not the same here.
  EXPECT_EQ(r.spots(), (std::vector<Spot>{{0.0f, 360.0f}}));
  r.rig.recorder().clear();
  r.g().generateSingleSinle(r.g().p1[2]);
  EXPECT_EQ(r.spots(), (std::vector<Spot>{{0.0f, 360.0f}}));
  EXPECT_EQ(r.rig.recorder().placements[0].tmpl, "c");

  r.rig.recorder().clear();
  r.g().spawnEffect(r.g().SpwnEffect);
  // Half of the twelve rings puts the effect at 6 * S, the middle of the curve.
  EXPECT_EQ(r.spots(), (std::vector<Spot>{{12.0f * 0.5f * S, 0.0f}}));
}

TEST(Generator, RandomPlacesOneItemPerRingDrawingTheTemplateBeforeTheLane) {
  PatternRig r(7, 5);
  std::vector<std::pair<double, double>> bounds;
  // The observer notes the bounds of each random draw, which reveals the order of the draws and
  // not only their outcome.
  r.rig.h().engine().random().setObserver(
      [&](engine::Random::DrawKind, double lo, double hi, double) { bounds.emplace_back(lo, hi); });
  r.g().generateRandom(r.g().p1);
  ASSERT_EQ(r.rig.recorder().placements.size(), 7u);
  ASSERT_EQ(bounds.size(), 14u);
  for (size_t i = 0; i < 7; ++i) {
    // Ring i uses draws 2i and 2i + 1: first one of three templates, then one of ten lanes.
    // Swapping them would change what a given seed produces.
    EXPECT_EQ(bounds[2 * i], (std::pair<double, double>{0, 3}));
    EXPECT_EQ(bounds[2 * i + 1], (std::pair<double, double>{0, 10}));
    const auto& p = r.rig.recorder().placements[i];
    EXPECT_EQ(p.curveRotation, r.S() * static_cast<float>(i));
    const float lane = p.ringRotation / 36.0f;
    // A whole number here means the item sits exactly on a lane.
    EXPECT_EQ(lane, std::floor(lane));
    EXPECT_GE(lane, 0.0f);
    EXPECT_LE(lane, 9.0f);
  }
}

TEST(Generator, SpiralsWindOneLanePerRingAndAlternateTheirSense) {
  PatternRig r(8);
  const float S = r.S();
  // The sense flips before a spiral is placed, so the first one already runs with -1.
  for (float sense : {-1.0f, 1.0f, -1.0f}) {
    r.rig.recorder().clear();
    r.g().generateSpiral(r.g().p1, 3);
    EXPECT_EQ(r.g().direction, sense);
    std::vector<Spot> want;
    // Eight rings less the count of 3 leave five items. With the sense -1 they take lanes 5, 4, 3,
    // 2 and 1, which is 180 degrees down to 36.
    for (int i = 0; i < 5; ++i) {
      want.emplace_back(S * static_cast<float>(i), (sense * static_cast<float>(i) + 5.0f) * 36.0f);
    }
    EXPECT_EQ(r.spots(), want);
  }
  r.rig.recorder().clear();
  r.g().generateSpiralSingle(r.g().visuals1[1], 0);
  // The single-template spiral shares the direction with the other one: as the fourth call it gets
  // +1. Its count of 0 fills all eight rings.
  EXPECT_EQ(r.g().direction, 1.0f);
  EXPECT_EQ(r.rig.recorder().placements.size(), 8u);
  EXPECT_EQ(r.rig.recorder().placements.back().tmpl, "v1");
}

// Negative counts (refused in level files, possible from code) place what a count of 0 places
// instead of more items than the segment has room for; INT_MIN does not overflow.
TEST(Generator, NegativeCountsPlaceAsZero) {
  const int counts[] = {-1, -2000000000, std::numeric_limits<int>::min()};
  for (int pattern = 0; pattern < 3; ++pattern) {
    PatternRig zero(12);
    const auto run = [pattern](PatternRig& r, int n) {
      if (pattern == 0) r.g().generateWall(r.g().p1, n);
      if (pattern == 1) r.g().generateSpiral(r.g().p1, n);
      if (pattern == 2) r.g().generateSpiralSingle(r.g().visuals1[0], n);
    };
    run(zero, 0);
    const size_t want = zero.rig.recorder().placements.size();
    // Without this, patterns that place nothing at all would pass the comparison.
    ASSERT_GT(want, 0u);
    for (int n : counts) {
      // A new rig for each count, so that no earlier call has moved the direction or left records.
      PatternRig r(12);
      run(r, n);
      EXPECT_EQ(r.rig.recorder().placements.size(), want) << "pattern " << pattern << ", " << n;
    }
  }
}

TEST(Generator, WallRowsDependOnTheRingCount) {
  struct Case {
    int C;
    std::vector<int> rows;
  };
  // Rows come every ten rings, and a row at ring r appears when r < C - 1. With 11 rings the row
  // at 10 is missing (10 < 10 fails); with 12 it is there.
  const Case cases[] = {{1, {}},       {2, {0}},      {11, {0}},
                        {12, {0, 10}}, {21, {0, 10}}, {22, {0, 10, 20}}};
  for (const Case& c : cases) {
    PatternRig r(c.C);
    for (int pattern = 0; pattern < 3; ++pattern) {
      r.rig.recorder().clear();
      if (pattern == 0) r.g().generateWall(r.g().p1, 4);
      if (pattern == 1) r.g().generateWallOrdenado(r.g().p1, 2);
      if (pattern == 2) r.g().generateDoubles(r.g().p1);
      std::set<int> rows;
      for (const auto& p : r.rig.recorder().placements) {
        // Dividing by the angle step gives the ring number back, and rounding removes the float
        // error before the set compares whole numbers.
        rows.insert(static_cast<int>(std::lround(p.curveRotation / r.S())));
      }
      std::set<int> want;
      for (int row : c.rows) {
        want.insert(row);
        // The doubles pattern puts its odd lanes three rings on, so each of its rows shows up as
        // two ring numbers.
        if (pattern == 2) want.insert(row + 3);
      }
      EXPECT_EQ(rows, want) << "C = " << c.C << ", pattern " << pattern;
    }
  }
}

TEST(Generator, SingleRingSegment) {
  PatternRig r(1);
  r.g().generateRandom(r.g().p1);
  ASSERT_EQ(r.rig.recorder().placements.size(), 1u);
  EXPECT_EQ(r.rig.recorder().placements[0].curveRotation, 0.0f);
  r.rig.recorder().clear();
  r.g().spawnEffect(r.g().SpwnEffect);
  // Half of a single ring: the middle is not rounded to a ring.
  EXPECT_EQ(r.spots(), (std::vector<Spot>{{0.5f * r.S(), 0.0f}}));
}

TEST(Generator, OrderedWallUsesOneTemplatePerCallAndWraps) {
  PatternRig r(12);
  std::vector<std::string> used;
  for (int call = 0; call < 5; ++call) {
    r.rig.recorder().clear();
    r.g().generateWallOrdenado(r.g().p1, 2);
    std::set<std::string> names;
    for (const auto& p : r.rig.recorder().placements) names.insert(p.tmpl);
    ASSERT_EQ(names.size(), 1u);
    used.push_back(*names.begin());
  }
  EXPECT_EQ(used, (std::vector<std::string>{"a", "b", "c", "a", "b"}));
  // The index goes 1, 2, 3 over the first three calls, wraps for the fourth and stands at 2 after
  // the fifth.
  EXPECT_EQ(Generator::ii, 2);
}

TEST(Generator, OrderedDecorationsCycleThroughTheirPools) {
  PatternRig r(4);
  std::vector<std::string> used;
  // The two kinds of call take turns, which shows that each pool has a counter of its own.
  for (int call = 0; call < 3; ++call) {
    r.g().spawnVisual(r.g().visuals1);
    r.g().spawnVisualCentered(r.g().p1);
  }
  for (const auto& p : r.rig.recorder().placements) used.push_back(p.tmpl);
  EXPECT_EQ(used, (std::vector<std::string>{"v0", "a", "v1", "b", "v0", "c"}));
  EXPECT_EQ(Generator::v, 1);  // wrapped to 0 on the third call, then advanced
  // The pool of three has just been used up; vv stays at 3, as the wrap waits for the next call.
  EXPECT_EQ(Generator::vv, 3);
}

TEST(Generator, DecorationsSitOnTheFirstRingOrAtTheCurveCentre) {
  PatternRig r(4);
  r.g().spawnVisualRandom(r.g().visuals1);
  r.g().spawnVisualCenteredRandom(r.g().visuals1);
  const auto& placed = r.rig.recorder().placements;
  ASSERT_EQ(placed.size(), 2u);
  const engine::Transform& onRing = placed[0].object->transform();
  const engine::Transform& centred = placed[1].object->transform();
  EXPECT_EQ(onRing.parent(), &r.pipe->transform());
  // One curve radius up the segment's y axis is the middle of the tube at the first ring, and the
  // quaternion (1, 0, 0, 0) is no rotation.
  EXPECT_EQ(onRing.localPosition(), glm::vec3(0.0f, r.pipe->CurveRadius(), 0.0f));
  EXPECT_TRUE(engine::rotationsEqual(onRing.localRotation(), glm::quat(1, 0, 0, 0)));
  EXPECT_EQ(centred.parent(), &r.pipe->transform());
  // The centred one sits at the segment's origin, the point the tube curves around.
  EXPECT_EQ(centred.localPosition(), glm::vec3(0.0f));
}

TEST(Generator, PositionPutsTheItemOnTheWallAtItsAngles) {
  PatternRig r(12);
  r.g().generateDoubles(r.g().p1);
  for (const auto& p : r.rig.recorder().placements) {
    auto* item = p.object->getComponent<PipeItem>();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->rotater, nullptr);
    EXPECT_EQ(item->transform().parent(), &r.pipe->transform());
    EXPECT_EQ(item->rotater->transform().localPosition(),
              glm::vec3(0.0f, r.pipe->CurveRadius(), 0.0f));
    // The rotater's +y at the wall's distance is the surface point at those angles.
    const glm::vec3 onWall =
        item->rotater->transform().transformPoint({0.0f, r.pipe->pipeRadius, 0.0f});
    // 57.295776 is the number of degrees in a radian: the records are in degrees and the torus
    // function is given radians.
    const glm::vec3 want = r.pipe->transform().transformPoint(
        r.pipe->GetPointOnTorus(p.curveRotation / 57.295776f, p.ringRotation / 57.295776f));
    EXPECT_NEAR(glm::length(onWall - want), 0.0f, 1e-4f);
  }
}

TEST(Generator, EffectGoesAfterHalfASecondAndItemsWithTheNextGenerate) {
  PatternRig r(12);
  r.g().spawnEffect(r.g().SpwnEffect);
  r.g().generateRandom(r.g().p1);
  // Twelve random items, one per ring, and the effect.
  EXPECT_EQ(TunnelRig::itemCount(*r.pipe), 13);
  // Stops at 0.4 s, and the next two frames reach 0.6 s, so neither check falls on the half second
  // itself, where rounding would decide.
  r.rig.h().frames(4, 0.1f);
  EXPECT_EQ(TunnelRig::itemCount(*r.pipe), 13);
  r.rig.h().frames(2, 0.1f);
  EXPECT_EQ(TunnelRig::itemCount(*r.pipe), 12);
  // Generating the segment anew drops its old items; the frame after it lets the removal take
  // effect before the count.
  r.pipe->Generate();
  r.rig.h().frames(1);
  EXPECT_EQ(TunnelRig::itemCount(*r.pipe), 0);
  EXPECT_EQ(r.pipe->transform().childCount(), 0);
}

// The main pattern and decoration calls of each filled segment, in order.
std::vector<std::vector<std::string>> callsPerSegment(TunnelRig& rig, int segments) {
  std::vector<std::vector<std::string>> out;
  rig.first();
  // Drops the calls of the first chain, so entry 0 belongs to the first segment reached by next().
  rig.recorder().clear();
  for (int i = 0; i < segments; ++i) {
    rig.next();
    out.push_back(rig.recorder().calls);
    // Emptied after each step, so that a segment left without items shows up as an empty list.
    rig.recorder().clear();
  }
  return out;
}

TEST(Generator, PatternCycleWithoutSingleItems) {
  // Step k tests emptyPipeCount < 3 + k: the first filled step is the 21st (index 20).
  auto config = smallConfig(10, 12, 12, 5, 5, 4, 23);
  TunnelRig rig(config);
  // The effect starts at x = 4, which 26 steps from -100 cannot reach.
  Generator::x = -100;  // keep the effect out of the way
  auto calls = callsPerSegment(rig, 26);
  const std::vector<std::vector<std::string>> want = {
      {"generateRandom", "spawnVisualRandom"},       {"generateWall", "spawnVisualRandom"},
      {"generateWallOrdenado", "spawnVisualRandom"}, {"generateDoubles", "spawnVisualRandom"},
      {"generateRandom", "spawnVisualRandom"},       {"generateWall", "spawnVisualRandom"}};
  // Without single items the cycle has four patterns, so the fifth entry is generateRandom again.
  EXPECT_EQ(std::vector<std::vector<std::string>>(calls.begin() + 20, calls.end()), want);
  // One step earlier the test is 23 < 23, which fails, so that segment stays empty.
  EXPECT_TRUE(calls[19].empty());
}

TEST(Generator, PatternCycleWithSingleItemsAndCentredDecorations) {
  auto config = smallConfig(10, 12, 12, 5, 5, 4, 0);
  config.singleItems = std::vector<std::string>{"s"};
  config.Centered = std::vector<std::string>{"k"};
  config.visuals1 = {"v0", "v1", "v2"};  // so that the only [0, 2) draw is the coin
  TunnelRig rig(config, 9);
  Generator::x = -100;
  std::vector<std::string> mains;
  int centred = 0;
  int twoWayDraws = 0;
  // The comparison adds 1 for a draw over [0, 2) and 0 for others.
  rig.h().engine().random().setObserver([&](engine::Random::DrawKind, double lo, double hi,
                                            double) { twoWayDraws += lo == 0 && hi == 2; });
  for (const auto& segment : callsPerSegment(rig, 10)) {
    std::vector<std::string> rest;
    for (const auto& c : segment) {
      // Whether a centred decoration comes is a matter of chance, so these calls are counted apart
      // and the remaining ones can be checked for a fixed shape.
      if (c == "spawnVisualCenteredRandom") {
        ++centred;
      } else {
        rest.push_back(c);
      }
    }
    ASSERT_FALSE(rest.empty());
    mains.push_back(rest[0]);
    const bool single = rest[0] == "generateSingle";
    // A single item comes without a further decoration, while the other patterns are followed by
    // exactly one.
    EXPECT_EQ(rest.size(), single ? 1u : 2u);
  }
  // The first chain filled 3 segments (random, wall, ordered wall); the steps continue.
  EXPECT_EQ(mains, (std::vector<std::string>{"generateSingle", "generateDoubles", "generateRandom",
                                             "generateWall", "generateWallOrdenado",
                                             "generateSingle", "generateDoubles", "generateRandom",
                                             "generateWall", "generateWallOrdenado"}));
  EXPECT_EQ(twoWayDraws, 13);  // one coin per filled segment (3 in the first chain)
  EXPECT_GT(centred, 0);
  // With this seed both sides of the coin turn up within ten segments; another seed or a changed
  // order of draws may need these bounds looked at again.
  EXPECT_LT(centred, 10);
}

TEST(Generator, CentredDecorationsWaitForTheFirstFrame) {
  auto config = smallConfig(10, 12, 12, 5, 5, 4, 0);
  config.Centered = std::vector<std::string>{"k"};
  config.visuals1 = {"v0", "v1", "v2"};
  TunnelRig rig(config);
  int coins = 0;
  rig.h().engine().random().setObserver(
      [&](engine::Random::DrawKind, double lo, double hi, double) { coins += lo == 0 && hi == 2; });
  // Sets up the chain directly, with no frame run before it, so segments are filled while centred
  // is still false and no coin is drawn.
  rig.chain().SetupFirstPipe();  // before the generator's first frame
  EXPECT_FALSE(rig.generator().centered);
  EXPECT_EQ(coins, 0);
  rig.next();
  EXPECT_TRUE(rig.generator().centered);
  // The one segment filled by next() draws one coin.
  EXPECT_EQ(coins, 1);
}

TEST(Generator, EffectFromTheFifthFilledSegmentAndFromTheFirstInTheNextRun) {
  TunnelRig rig(smallConfig(10, 12, 12, 5, 5, 4, 0));
  rig.first();  // fills three segments: x = 0, 1, 2
  int withEffect = 0;
  for (const auto& c : rig.recorder().calls) withEffect += c == "spawnEffect";
  EXPECT_EQ(withEffect, 0);
  rig.recorder().clear();
  rig.next();  // fourth: x = 3
  EXPECT_EQ(std::count(rig.recorder().calls.begin(), rig.recorder().calls.end(), "spawnEffect"), 0);
  rig.recorder().clear();
  rig.next();  // fifth: x = 4
  // The effect has to come before the segment's pattern, hence the check on the first call.
  EXPECT_EQ(rig.recorder().calls.front(), "spawnEffect");

  const int iiBefore = Generator::ii;
  const int xBefore = Generator::x;
  rig.newRun();
  // x carries over into the new run. It has already reached 4, so the effect need not wait for the
  // fifth segment again.
  EXPECT_EQ(Generator::x, xBefore);
  EXPECT_EQ(rig.generator().tipo, 0);
  EXPECT_FALSE(rig.generator().withItems);
  rig.first();
  // pipes[0] is empty; pipes[1] is the first filled segment of this run and has the effect.
  EXPECT_EQ(rig.recorder().calls.front(), "spawnEffect");
  // Setting up the first chain fills three segments, each adding one to x.
  EXPECT_EQ(Generator::x, xBefore + 3);
  EXPECT_EQ(Generator::ii, iiBefore + 1);  // the ordered wall of this run's third segment
}

}  // namespace
