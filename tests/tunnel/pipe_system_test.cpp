#include "tunnel/pipe_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <utility>
#include <vector>

#include "progression/game_state.h"
#include "tunnel/pipe_item.h"
#include "tunnel_rig.h"

namespace {

using tunnel_testing::firstRing;
using tunnel_testing::lastRing;
using tunnel_testing::smallConfig;
using tunnel_testing::TunnelRig;

// Needs a chain laid by first(), with at least two segments. The text in when goes into failure
// messages, because the check runs in loops where a bare line would not tell which step failed.
void expectChainInvariant(TunnelRig& rig, const char* when) {
  PipeSystem& s = rig.chain();
  const Pipe& current = *s.pipes[1];
  EXPECT_EQ(current.transform().localPosition(), glm::vec3(0.0f)) << when;
  EXPECT_TRUE(engine::rotationsEqual(current.transform().localRotation(), glm::quat(1, 0, 0, 0)))
      << when;
  // A segment's first ring centre lies one curve radius above its own origin, so the chain is
  // lowered by that radius. With radius 5 the chain sits at y = -5 and the ring at y = 5 inside
  // it, which puts the ring at zero.
  EXPECT_EQ(s.transform().localPosition(), glm::vec3(0.0f, -current.CurveRadius(), 0.0f)) << when;
  for (size_t i = 1; i < s.pipes.size(); ++i) {
    const auto end = lastRing(*s.pipes[i - 1]);
    const auto start = firstRing(*s.pipes[i]);
    // Consecutive segments must share a ring: same centre, and axes pointing the same way, since a
    // dot product of 1 rules out a kink.
    EXPECT_NEAR(glm::length(end.centre - start.centre), 0.0f, 2e-3f) << when << ", pipe " << i;
    EXPECT_NEAR(glm::dot(end.axis, start.axis), 1.0f, 1e-5f) << when << ", pipe " << i;
  }
  // The current segment's first ring is at the origin of the chain's parent.
  const auto start = firstRing(current);
  const glm::vec3 inWorld = s.transform().parent()->inverseTransformPoint(start.centre);
  EXPECT_NEAR(glm::length(inWorld), 0.0f, 1e-4f) << when;
}

TEST(PipeSystem, CreationMakesAFixedPoolOfChildSegments) {
  TunnelRig rig(smallConfig(10, 12, 12, 5, 5, 5));
  ASSERT_EQ(rig.chain().pipes.size(), 5u);
  for (Pipe* p : rig.chain().pipes) {
    EXPECT_EQ(p->transform().parent(), &rig.chain().transform());
  }
  EXPECT_EQ(rig.chain().NPipes, 0);
}

TEST(PipeSystem, ChainInvariantHoldsAfterTheFirstChainAndEveryStep) {
  // The wide ranges, 3 to 30 rings and radii 4 to 25, make neighbouring segments differ, so joints
  // between unlike curves are covered.
  TunnelRig rig(smallConfig(10, 3, 30, 4.0f, 25.0f, 6));
  rig.first();
  expectChainInvariant(rig, "first chain");
  EXPECT_EQ(rig.chain().NPipes, 6);
  const Pipe* pipe0 = rig.chain().pipes[0];
  EXPECT_EQ(pipe0->RelativeRotation(), 0.0f);  // never aligned
  for (int step = 1; step <= 60; ++step) {
    // Read before the step, because next() reorders the vector: the segment at index 2 becomes the
    // one at index 1.
    Pipe* oldNext = rig.chain().pipes[2];
    Pipe* current = rig.next();
    EXPECT_EQ(current, oldNext);
    expectChainInvariant(rig, ("step " + std::to_string(step)).c_str());
  }
  // NPipes counts set-ups, not pool size: 6 from the first chain plus 60 steps.
  EXPECT_EQ(rig.chain().NPipes, 66);
}

TEST(PipeSystem, ShiftRecyclesTheSegmentTwoBehindToTheFront) {
  TunnelRig rig(smallConfig(10, 12, 12, 5, 5, 4));
  rig.first();
  const std::vector<Pipe*> before = rig.chain().pipes;
  // Drops what was recorded while the first chain was built, so the count below belongs to the
  // single step.
  rig.recorder().clear();
  rig.next();
  // The order [A, B, C, D] becomes [B, C, D, A], with the same objects reused.
  const std::vector<Pipe*> want = {before[1], before[2], before[3], before[0]};
  EXPECT_EQ(rig.chain().pipes, want);
  EXPECT_EQ(rig.recorder().destroyed.size(), 1u);  // only the recycled segment was rebuilt
}

struct EmptyCase {
  int pipeCount;
  int emptyPipeCount;
  // Whether each of the first segments set up gets items: first chain, then next steps.
  std::vector<bool> filled;
};

TEST(PipeSystem, EmptyStretchAtTheStartOfARun) {
  // The number of leading empty segments is emptyPipeCount + 1, so even a setting of 0 leaves the
  // first one without items. A setting of 5 with 3 segments gives six empty ones, and the stretch
  // runs on past the first chain.
  const EmptyCase cases[] = {
      {4, 0, {false, true, true, true, true, true}},
      {4, 2, {false, false, false, true, true, true}},
      {3, 3, {false, false, false, false, true, true}},
      {3, 5, {false, false, false, false, false, false, true}},
  };
  for (const EmptyCase& c : cases) {
    TunnelRig rig(smallConfig(10, 12, 12, 5, 5, c.pipeCount, c.emptyPipeCount));
    std::vector<bool> got;
    rig.first();
    for (int i = 0; i < c.pipeCount; ++i) {
      got.push_back(TunnelRig::itemCount(*rig.chain().pipes[static_cast<size_t>(i)]) > 0);
    }
    // Segments beyond the first chain appear one per step at the back of the vector. The case with
    // 3 segments and 7 expected values takes four steps.
    while (got.size() < c.filled.size()) {
      rig.next();
      got.push_back(TunnelRig::itemCount(*rig.chain().pipes.back()) > 0);
    }
    EXPECT_EQ(got, c.filled) << "pipeCount " << c.pipeCount << ", empty " << c.emptyPipeCount;
  }
}

TEST(PipeSystem, SetupNextPipeWithoutItemsLeavesTheNewSegmentEmpty) {
  TunnelRig rig(smallConfig(10, 12, 12, 5, 5, 4, 0));
  rig.first();
  const int x = Generator::x;
  rig.next(false);
  EXPECT_EQ(TunnelRig::itemCount(*rig.chain().pipes.back()), 0);
  // A step without items must leave this static value untouched as well as the segment.
  EXPECT_EQ(Generator::x, x);
  rig.next(true);
  EXPECT_GT(TunnelRig::itemCount(*rig.chain().pipes.back()), 0);
}

// Where each placed item of a segment sits: (world units along the centre line from the first
// ring, degrees around the tube). Decorations (put straight on the segment) and the items of
// the segment's last use, which go at the end of the frame, are left out.
using Places = std::vector<std::pair<float, float>>;
Places itemPlaces(const Pipe& pipe) {
  Places places;
  for (engine::Transform* c : pipe.transform().children()) {
    const auto* item = c->gameObject().getComponent<PipeItem>();
    if (item == nullptr || item->rotater == nullptr || c->gameObject().pendingDestroy() ||
        item->rotater->transform().localPosition() == glm::vec3(0.0f)) {
      continue;
    }
    const glm::quat along = c->localRotation();
    const glm::quat around = item->rotater->transform().localRotation();
    places.emplace_back(2.0f * std::atan2(-along.z, along.w) * pipe.CurveRadius(),
                        glm::degrees(2.0f * std::atan2(around.x, around.w)));
  }
  return places;
}

void expectSamePlaces(const Places& a, const Places& b, const std::string& where) {
  ASSERT_EQ(a.size(), b.size()) << where;
  for (size_t k = 0; k < a.size(); ++k) {
    EXPECT_NEAR(a[k].first, b[k].first, 1e-4f) << where;
    EXPECT_NEAR(a[k].second, b[k].second, 1e-3f) << where;
  }
}

// The items of the segments ahead (pipes[1] on) after the first chain and each later step, as a
// fresh program would lay them out.
std::vector<std::vector<Places>> runOfSteps(const content::TunnelConfig& config, int steps) {
  resetGameState();
  TunnelRig rig(config, 9);
  std::vector<std::vector<Places>> run;
  for (int step = 0; step <= steps; ++step) {
    step == 0 ? rig.first() : rig.next();
    std::vector<Places>& chain = run.emplace_back();
    for (size_t i = 1; i < rig.chain().pipes.size(); ++i) {
      chain.push_back(itemPlaces(*rig.chain().pipes[i]));
    }
  }
  return run;
}

TEST(PipeSystem, TheStartOfTheRunsFirstSegmentIsKeptClearWithTheSameTunnelAfterIt) {
  auto config = smallConfig(10, 12, 12, 5, 5, 5, 0);  // rings half a unit apart: 6 units
  const auto plain = runOfSteps(config, 6);
  config.startClearDistance = 3.0f;
  const auto cleared = runOfSteps(config, 6);
  // The segment the vehicle starts in keeps only what lies 3 units or more from its start.
  Places expected;
  for (const auto& place : plain[0][0]) {
    if (place.first >= 3.0f - 1e-4f) expected.push_back(place);
  }
  ASSERT_LT(expected.size(), plain[0][0].size());  // something was in the stretch
  ASSERT_FALSE(expected.empty());
  expectSamePlaces(cleared[0][0], expected, "the starting segment");
  // The draws of the cleared items were still made: every other segment, also those set up
  // later, is the same (after the first step the starting segment is behind, in pipes[0]).
  for (size_t step = 0; step < plain.size(); ++step) {
    for (size_t i = step == 0 ? 1 : 0; i < plain[step].size(); ++i) {
      expectSamePlaces(plain[step][i], cleared[step][i],
                       "step " + std::to_string(step) + ", pipes[" + std::to_string(i + 1) + "]");
    }
  }
}

TEST(PipeSystem, LongRunStaysNearTheOriginWithAConstantObjectCount) {
  auto config = smallConfig(4, 1, 3, 2.0f, 9.0f, 3, 0);
  config.p1 = {"a"};
  config.visuals1 = {"v"};
  config.spwnEffect.clear();
  TunnelRig rig(config);
  // Taken before first(), so it holds no items or decorations.
  const size_t baseline = rig.scene().objectCount();  // world, chain, generator, segments
  // Per segment at most 3 items (doubles on 3 rings) and one decoration, 2 objects each; the
  // recycled segment's old items are still there until the end of the frame.
  const size_t bound = baseline + (3u + 1u) * 4u * 2u;
  rig.first();
  size_t highest = 0;
  float farthest = 0.0f;
  for (int step = 0; step < 100000; ++step) {
    rig.next();
    highest = std::max(highest, rig.scene().objectCount());
    // Distances are sampled on every 97th step, about 1,031 times in the run, while the object
    // count is checked on each step.
    if (step % 97 == 0) {
      for (Pipe* p : rig.chain().pipes) {
        farthest = std::max(farthest, glm::length(p->transform().position()));
      }
    }
  }
  // Joint errors must not build up over the run, so the same tolerances apply as after the first
  // chain.
  expectChainInvariant(rig, "after 100000 steps");
  // Three segments of radius at most 9 and at most 3 rings: everything within a few radii.
  EXPECT_LT(farthest, 40.0f);
  EXPECT_EQ(rig.chain().pipes.size(), 3u);
  EXPECT_LE(highest, bound);
  // Shows that items really were created; without it an empty tunnel would satisfy the upper
  // bound.
  EXPECT_GT(highest, baseline);
  EXPECT_EQ(rig.h().engine().failureCount(), 0);
}

}  // namespace
