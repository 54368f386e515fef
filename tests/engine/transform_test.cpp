#include "engine/transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/headless_engine.h"

namespace {

using engine::angleAxis;
using testing_support::HeadlessEngine;

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, PositiveTurnsFollowTheGameConvention) {
  // +z takes +x toward +y; +x takes +y toward +z; +y takes +z toward +x.
  expectNear(angleAxis(90, {0, 0, 1}) * glm::vec3(1, 0, 0), {0, 1, 0});
  expectNear(angleAxis(90, {1, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
  expectNear(angleAxis(90, {0, 1, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
}

TEST(Transform, EulerAnglesApplyZThenXThenY) {
  const glm::quat q = engine::euler({90, 90, 90});
  // z first: +x -> +y; then x: +y -> +z; then y: +z -> +x.
  expectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});
  const glm::vec3 angles{30, 40, 50};
  const glm::quat roundTrip = engine::euler(engine::eulerAngles(engine::euler(angles)));
  EXPECT_TRUE(engine::rotationsEqual(roundTrip, engine::euler(angles)));
  expectNear(engine::eulerAngles(engine::euler(angles)), angles, 1e-3f);
}

TEST(Transform, ReparentingKeepsWorldOrLocalPose) {
  HeadlessEngine h;
  auto& parent = h.scene().createObject("parent");
  parent.transform().setLocalPosition({10, 0, 0});
  parent.transform().setLocalRotation(angleAxis(90, {0, 0, 1}));
  parent.transform().setLocalScale({2, 2, 2});

  auto& keepWorld = h.scene().createObject("keepWorld");
  keepWorld.transform().setLocalPosition({1, 2, 3});
  keepWorld.transform().setParent(&parent.transform(), true);
  expectNear(keepWorld.transform().position(), {1, 2, 3});
  // (1,2,3) - (10,0,0) turned back by -90 about z and halved.
  expectNear(keepWorld.transform().localPosition(), {1.0f, 4.5f, 1.5f});

  auto& keepLocal = h.scene().createObject("keepLocal");
  keepLocal.transform().setLocalPosition({1, 0, 0});
  keepLocal.transform().setParent(&parent.transform(), false);
  expectNear(keepLocal.transform().localPosition(), {1, 0, 0});
  expectNear(keepLocal.transform().position(), {10, 2, 0});

  // Back to the root keeping the world pose.
  keepLocal.transform().setParent(nullptr, true);
  expectNear(keepLocal.transform().localPosition(), {10, 2, 0});
  EXPECT_TRUE(
      engine::rotationsEqual(keepLocal.transform().localRotation(), angleAxis(90, {0, 0, 1})));
}

TEST(Transform, OwnFrameMovesAndTurns) {
  HeadlessEngine h;
  auto& o = h.scene().createObject("o");
  o.transform().setLocalRotation(angleAxis(-30, {0, 0, 1}));
  o.transform().translate({0, 5, 0});
  // Moving along its own y after a -30 degree turn about z.
  expectNear(o.transform().localPosition(), angleAxis(-30, {0, 0, 1}) * glm::vec3(0, 5, 0));
  o.transform().rotate({1, 0, 0}, 90);
  // The turn is about the object's own x axis: local +y now points along the world image of +z.
  expectNear(o.transform().transformDirection({0, 1, 0}),
             angleAxis(-30, {0, 0, 1}) * glm::vec3(0, 0, 1));
}

TEST(Transform, WorldPoseFollowsAncestorChanges) {
  HeadlessEngine h;
  auto& a = h.scene().createObject("a");
  auto& b = h.scene().createObject("b", &a.transform());
  auto& c = h.scene().createObject("c", &b.transform());
  c.transform().setLocalPosition({1, 0, 0});
  expectNear(c.transform().position(), {1, 0, 0});  // caches the pose
  a.transform().setLocalPosition({0, 0, 5});
  b.transform().setLocalRotation(angleAxis(90, {0, 0, 1}));
  expectNear(c.transform().position(), {0, 1, 5});
  const glm::mat4& m = c.transform().localToWorld();
  expectNear(glm::vec3(m * glm::vec4(0, 0, 0, 1)), {0, 1, 5});
}

TEST(Transform, RefusesACycle) {
  HeadlessEngine h;
  auto& a = h.scene().createObject("a");
  auto& b = h.scene().createObject("b", &a.transform());
  a.transform().setParent(&b.transform());
  EXPECT_EQ(a.transform().parent(), nullptr);
  EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST(Transform, NlerpAndEquality) {
  const glm::quat a = angleAxis(0, {1, 0, 0});
  const glm::quat b = angleAxis(36, {1, 0, 0});
  EXPECT_TRUE(engine::rotationsEqual(engine::nlerp(a, b, 1.5f), b));  // t is clamped
  EXPECT_TRUE(engine::rotationsEqual(engine::nlerp(a, b, -1.0f), a));
  EXPECT_FALSE(engine::rotationsEqual(engine::nlerp(a, b, 0.5f), b));
  EXPECT_TRUE(engine::rotationsEqual(b, -b));  // q and -q are the same turn
  EXPECT_FALSE(engine::rotationsEqual(a, angleAxis(0.2f, {1, 0, 0})));
}

TEST(Transform, SlerpTurnsAtAConstantRateTheShortWay) {
  const glm::quat a = angleAxis(0, {0, 1, 0});
  const glm::quat b = angleAxis(120, {0, 1, 0});
  const struct {
    float t;
    float degrees;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 30.0f}, {0.5f, 60.0f}, {1.0f, 120.0f}, {2.0f, 120.0f}};
  for (const auto& c : cases) {
    EXPECT_TRUE(engine::rotationsEqual(engine::slerp(a, b, c.t), angleAxis(c.degrees, {0, 1, 0})))
        << c.t;
  }
  // -b is the same turn: the way is still 30 degrees a quarter along, not the long way round.
  EXPECT_TRUE(engine::rotationsEqual(engine::slerp(a, -b, 0.25f), angleAxis(30, {0, 1, 0})));
  // Nearly equal rotations do not divide by a vanishing sine.
  const glm::quat near = engine::slerp(a, angleAxis(0.01f, {0, 1, 0}), 0.5f);
  EXPECT_TRUE(std::isfinite(near.w) && std::isfinite(near.x));
}

TEST(Transform, FromToTurnsOneDirectionOntoAnother) {
  const struct {
    glm::vec3 from;
    glm::vec3 to;
  } cases[] = {{{0, 1, 0}, {0, 0, -1}},
               {{0, 1, 0}, {0, 2, 0}},
               {{0, 1, 0}, {0, -1, 0}},
               {{1, 0, 0}, {-1, 0, 0}},
               {{0, 1, 0}, {0.3f, 0.9f, -0.2f}}};
  for (const auto& c : cases) {
    const glm::quat q = engine::fromToRotation(c.from, c.to);
    expectNear(q * glm::normalize(c.from), glm::normalize(c.to));
  }
  const float nan = std::nanf("");
  for (const glm::vec3& bad : {glm::vec3(0.0f), glm::vec3(nan, 0, 0)}) {
    EXPECT_TRUE(
        engine::rotationsEqual(engine::fromToRotation(bad, {0, 1, 0}), glm::quat(1, 0, 0, 0)));
  }
}

TEST(Transform, LookRotationPointsZForwardAndYUp) {
  const glm::quat q = engine::lookRotation({0, 1, 0}, {0, 0, -1});
  expectNear(q * glm::vec3(0, 0, 1), {0, 1, 0});
  expectNear(q * glm::vec3(0, 1, 0), {0, 0, -1});
  expectNear(q * glm::vec3(1, 0, 0), {1, 0, 0});  // right stays right on a wall ahead
  // An up that is not normal to forward is straightened; a parallel one still gives a frame.
  const glm::quat tilted = engine::lookRotation({0, 0, 2}, {0, 1, 1});
  expectNear(tilted * glm::vec3(0, 1, 0), {0, 1, 0});
  const glm::quat parallel = engine::lookRotation({0, 1, 0}, {0, 1, 0});
  expectNear(parallel * glm::vec3(0, 0, 1), {0, 1, 0});
  EXPECT_TRUE(engine::rotationsEqual(engine::lookRotation({0, 0, 0}), glm::quat(1, 0, 0, 0)));
  EXPECT_TRUE(
      engine::rotationsEqual(engine::lookRotation({std::nanf(""), 0, 1}), glm::quat(1, 0, 0, 0)));
}

}  // namespace
