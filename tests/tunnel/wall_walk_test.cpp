#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/animator/animator.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/transform.h"
#include "support/headless_game.h"
#include "tunnel/body_gravity.h"
#include "tunnel/crazy_gravity.h"
#include "tunnel/player_controller.h"
#include "tunnel/tunnel_names.h"

namespace {

using engine::Time;

constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

void expectNear(const glm::vec3& a, const glm::vec3& b, float eps) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

float degreesBetween(const glm::vec3& a, const glm::vec3& b) {
  const float c = glm::dot(glm::normalize(a), glm::normalize(b));
  return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

// How far the character's origin rests above the surface it stands on: its ball reaches a
// little below the origin, so probes from the origin start outside the surface.
constexpr float kRest = 0.2f;

// A headless game with real physics, surfaces on layer 9 and one wall-walking character (a ball
// of radius 0.5 whose lowest point is kRest below the character's origin).
class WalkRig {
 public:
  WalkRig() { engine::PhysicsWorld::install(h.engine()); }

  // A box surface; tagged ones attract, every one carries a CrazyGravity.
  CrazyGravity& surface(const std::string& name, glm::vec3 centre, glm::vec3 size, bool tagged,
                        int layer = TunnelNames::kWallWalkLayer) {
    engine::GameObject& o = h.scene().createObject(name);
    o.transform().setPosition(centre);
    o.setLayer(layer);
    if (tagged) {
      o.setTag(TunnelNames::kMagneticSurfaceTag);
    }
    o.addComponent<engine::BoxCollider>().size = size;
    return o.addComponent<CrazyGravity>();
  }
  // The usual ground: its top face is y = 0, from -10 to 10 on x and z.
  CrazyGravity& floor(bool tagged = true) {
    return surface("Floor", {0, -0.5f, 0}, {20, 1, 20}, tagged);
  }
  // A wall across the way ahead: its face toward the origin is z = 9.5 (normal -z).
  CrazyGravity& wallAhead(bool tagged = true) {
    return surface("Wall", {0, 5, 10}, {20, 10, 1}, tagged);
  }

  void character(glm::vec3 origin, glm::quat rotation = glm::quat(1, 0, 0, 0)) {
    engine::GameObject& o = h.scene().createObject("Walker");
    o.transform().setPosition(origin);
    o.transform().setRotation(rotation);
    auto& ball = o.addComponent<engine::SphereCollider>();
    ball.center = {0, 0.5f - kRest, 0};
    ball.radius = 0.5f;
    rb = &o.addComponent<engine::Rigidbody>();
    bg = &o.addComponent<BodyGravity>();
    animator = &o.addComponent<engine::Animator>();
    animator->addBool("CorrerEnabled");
    animator->addBool("Grounded");
    pc = &o.addComponent<PlayerController>();
    pc->m_Animator = animator;
    walker = &o.transform();
  }

  // One frame of dt seconds with the input written the way the platform does it.
  void frame(float dt = Time::kFixedDelta) {
    h.engine().input().beginFrame();
    h.engine().frame(dt);
  }
  // Frames of exactly one fixed step each.
  void steps(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
    }
  }
  void hold(float vertical, float horizontal) {
    h.engine().input().setAxis("Vertical", vertical);
    h.engine().input().setAxis("Horizontal", horizontal);
  }
  // Space goes down in one frame of dt seconds and is released after it.
  void pressJump(float dt = Time::kFixedDelta) {
    h.engine().input().beginFrame();
    h.engine().input().setKey(engine::Key::Space, true);
    h.engine().frame(dt);
    h.engine().input().setKey(engine::Key::Space, false);
  }
  glm::vec3 up() const { return walker->rotation() * kUp; }

  testing_support::HeadlessGame h;
  engine::Transform* walker = nullptr;
  engine::Rigidbody* rb = nullptr;
  BodyGravity* bg = nullptr;
  PlayerController* pc = nullptr;
  engine::Animator* animator = nullptr;
};

TEST(WallWalk, OnlyATaggedSurfaceBelowAttractsAndTheEnginesGravityIsOffEitherWay) {
  struct Case {
    const char* what;
    bool surfaceBelow;
    bool tagged;
    int layer;
    bool attracts;
  };
  const Case cases[] = {
      {"tagged floor", true, true, TunnelNames::kWallWalkLayer, true},
      {"untagged floor", true, false, TunnelNames::kWallWalkLayer, false},
      {"tagged floor on another layer", true, true, 0, false},
      {"nothing below", false, false, TunnelNames::kWallWalkLayer, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkRig r;
    CrazyGravity* below = nullptr;
    if (c.surfaceBelow) {
      below = &r.surface("Floor", {0, -0.5f, 0}, {20, 1, 20}, c.tagged, c.layer);
    }
    r.character({0, 3, 0});
    r.steps(10);  // 0.2 s: still in the air either way (components start before the first step)
    EXPECT_FALSE(r.rb->useGravity);
    EXPECT_TRUE(r.rb->freezeRotation);
    if (c.attracts) {
      EXPECT_EQ(r.bg->atractor, below);
      // gravity 15 for ten steps of 0.02 s.
      EXPECT_NEAR(r.rb->velocity().y, -15.0f * 0.02f * 10, 1e-3f);
      EXPECT_LT(r.walker->position().y, 3.0f);
    } else {
      EXPECT_EQ(r.bg->atractor, nullptr);
      EXPECT_EQ(r.rb->velocity(), glm::vec3(0.0f));
      EXPECT_EQ(r.walker->position(), glm::vec3(0, 3, 0));
    }
  }
}

TEST(WallWalk, AnAttractorPullsNothingWhereItsProbeMeetsAnUntaggedSurface) {
  WalkRig r;
  CrazyGravity& magnet = r.surface("Magnet", {40, -0.5f, 0}, {4, 1, 4}, true);
  r.surface("Plain", {0, -0.5f, 0}, {4, 1, 4}, false);
  r.character({0, 2, 0}, engine::angleAxis(30, {1, 0, 0}));
  r.frame();
  r.bg->setAtractor(&magnet);
  r.steps(20);
  EXPECT_EQ(r.rb->velocity(), glm::vec3(0.0f));
  EXPECT_TRUE(engine::rotationsEqual(r.walker->rotation(), engine::angleAxis(30, {1, 0, 0})));
}

TEST(WallWalk, TheBodyTurnsTowardTheSurfaceNormalByRotSmoothPerStep) {
  WalkRig r;
  CrazyGravity& ground = r.floor();
  r.character({0, 2, 0}, engine::angleAxis(30, {1, 0, 0}));
  r.frame();  // starts the components; the first fixed step comes with the next frame
  ASSERT_EQ(r.bg->atractor, &ground);
  const float before = degreesBetween(r.up(), kUp);
  r.steps(1);
  // rotSmooth 10 times 0.02 s: a fifth of the way to the goal.
  EXPECT_NEAR(degreesBetween(r.up(), kUp), 0.8f * before, 0.3f);
  EXPECT_NEAR(degreesBetween(ground.targetRotation * kUp, kUp), 0.0f, 0.01f);
  r.steps(30);
  EXPECT_LT(degreesBetween(r.up(), kUp), 0.1f);
  // A factor above one is clamped: one step lands on the goal.
  ground.rotSmooth = 1000.0f;
  r.walker->setRotation(engine::angleAxis(20, {0, 0, 1}));
  r.steps(1);
  EXPECT_LT(degreesBetween(r.up(), kUp), 0.01f);
}

TEST(WallWalk, JumpRules) {
  struct Case {
    const char* what;
    glm::vec3 origin;
    glm::quat rotation;
    bool wallAhead;
    bool wallTagged;
    glm::vec3 jumpVelocity;  // along the character's up after the press; zero: no jump
  };
  const glm::quat onWall = engine::lookRotation({0, 1, 0}, {0, 0, -1});
  const Case cases[] = {
      {"not grounded, a tagged wall ahead", {0, 3, 0}, {1, 0, 0, 0}, true, true, {0, 0, 0}},
      {"grounded, an untagged wall ahead", {0, kRest, 0}, {1, 0, 0, 0}, true, false, {0, 0, 0}},
      {"grounded on the floor, nothing ahead",
       {0, kRest, 0},
       {1, 0, 0, 0},
       false,
       false,
       {0, 10, 0}},
      {"grounded on a wall, nothing ahead", {0, 3, 9.5f - kRest}, onWall, true, true, {0, 0, -10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WalkRig r;
    const bool onFloor = c.origin.y == kRest;
    const bool onWallFace = c.origin.z == 9.5f - kRest;
    if (onFloor) {
      r.floor();
    }
    CrazyGravity* wall = c.wallAhead ? &r.wallAhead(c.wallTagged) : nullptr;
    r.character(c.origin, c.rotation);
    r.steps(5);
    const bool grounded = r.pc->isGrounded;
    EXPECT_EQ(grounded, onFloor || onWallFace);
    if (onWallFace) {
      EXPECT_EQ(r.bg->atractor, wall);
    }
    EXPECT_EQ(r.animator->getBool("Grounded"), grounded);
    CrazyGravity* const attractorBefore = r.bg->atractor;
    const glm::vec3 vBefore = r.rb->velocity();
    r.pressJump();
    EXPECT_FALSE(r.pc->jumping);
    EXPECT_FALSE(r.rb->isKinematic);
    EXPECT_EQ(r.bg->atractor, attractorBefore);
    EXPECT_TRUE(r.bg->boolAtract);
    const glm::vec3 gained = r.rb->velocity() - vBefore;
    if (c.jumpVelocity == glm::vec3(0.0f)) {
      // At most the pull of the attractor in one step, never a jump.
      EXPECT_LT(glm::length(gained), 0.35f);
    } else {
      // The jump less one step of the surface's pull.
      expectNear(gained, c.jumpVelocity * (1.0f - 0.3f / 10.0f), 0.1f);
      r.steps(10);
      EXPECT_GT(glm::dot(r.walker->position() - c.origin, r.up()), 1.0f);
    }
  }
}

TEST(WallWalk, EachJumpPressCountsOnceWhateverTheFrameRate) {
  const struct {
    const char* what;
    float pressFrame;  // seconds of the frame in which Space goes down
  } cases[] = {{"a frame without a fixed step", 0.01f}, {"a frame with two fixed steps", 0.04f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WalkRig r;
    r.floor();
    r.character({0, kRest, 0});
    r.steps(5);
    ASSERT_TRUE(r.pc->isGrounded);
    r.pressJump(c.pressFrame);
    r.frame(0.03f);  // at least one more fixed step
    EXPECT_GT(r.rb->velocity().y, 8.5f);
    EXPECT_LT(r.rb->velocity().y, 10.0f);
  }
}

TEST(WallWalk, AWallJumpTakesOneSecondKinematicAndEndsOnTheWall) {
  WalkRig r;
  CrazyGravity& ground = r.floor();
  CrazyGravity& wall = r.wallAhead();
  r.character({0, kRest, 0});
  r.steps(5);
  ASSERT_EQ(r.bg->atractor, &ground);
  const glm::vec3 orgPos = r.walker->position();
  const glm::quat orgRot = r.walker->rotation();
  r.pressJump();  // the jump starts in this frame's fixed step
  ASSERT_TRUE(r.pc->jumping);
  EXPECT_TRUE(r.rb->isKinematic);
  EXPECT_FALSE(r.bg->boolAtract);
  EXPECT_EQ(r.bg->atractor, &wall);
  ASSERT_NE(r.pc->hit.collider, nullptr);
  EXPECT_EQ(r.pc->hit.collider->gameObject().name(), "Wall");

  // The probe from 1 up along forward meets the wall at z = 9.5; the jump ends 1.3 off it,
  // facing up the wall with the wall's normal as up. Then the wall pulls it onto its face.
  const glm::vec3 dstPos = glm::vec3(orgPos.x, orgPos.y + 1.0f, 9.5f) + glm::vec3(0, 0, -1.3f);
  const glm::quat dstRot = engine::lookRotation({0, 1, 0}, {0, 0, -1});
  r.hold(1, 1);  // keys during the jump change nothing
  const float frameTime = 1.0f / 60.0f;
  float elapsed = Time::kFixedDelta;
  bool sawHalfway = false;
  while (r.pc->jumping && elapsed < 3.0f) {
    if (std::abs(elapsed - 0.5f) < 0.5f * frameTime) {
      sawHalfway = true;
      // Halfway: half the way along the line and half the turn.
      expectNear(r.walker->position(), glm::mix(orgPos, dstPos, elapsed), 1e-3f);
      EXPECT_TRUE(
          engine::rotationsEqual(r.walker->rotation(), engine::slerp(orgRot, dstRot, elapsed)));
      EXPECT_TRUE(r.rb->isKinematic);
      EXPECT_FALSE(r.bg->boolAtract);
    }
    r.frame(frameTime);
    elapsed += frameTime;
  }
  EXPECT_TRUE(sawHalfway);
  // One second to the last pose, then the frame on which the routine sees t >= 1.
  EXPECT_GE(elapsed, 1.0f);
  EXPECT_LE(elapsed, 1.0f + 2.5f * frameTime);
  EXPECT_FALSE(r.rb->isKinematic);
  EXPECT_TRUE(r.bg->boolAtract);
  EXPECT_EQ(r.bg->atractor, &wall);
  expectNear(r.walker->position(), dstPos, 1e-3f);
  EXPECT_TRUE(engine::rotationsEqual(r.walker->rotation(), dstRot));

  // The wall now pulls the character onto itself, and it stands on the wall.
  r.hold(0, 0);
  r.steps(40);
  EXPECT_NEAR(r.walker->position().z, 9.5f - kRest, 0.05f);
  EXPECT_TRUE(r.pc->isGrounded);
  EXPECT_LT(degreesBetween(r.up(), {0, 0, -1}), 0.5f);
}

TEST(WallWalk, SidewaysKeysMoveOnlyWhileGroundTypeIsZero) {
  struct Case {
    int groundType;
    float vertical, horizontal;
    glm::vec3 moved;  // after ten fixed steps
  };
  const Case cases[] = {
      {0, 0, 1, {1, 0, 0}},  // 5 units/s for 0.2 s
      {1, 0, 1, {0, 0, 0}},  // sideways only: nothing
      {2, 0, -1, {0, 0, 0}},
      {1, 1, 1, {0, 0, 2}},  // forward still works, the sideways part is dropped
      {0, -1, -1, {-1, 0, -2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.groundType * 100 + c.vertical * 10 + c.horizontal);
    WalkRig r;
    // Facing +x: the character's own frame is not the world's.
    r.character({0, 5, 0}, engine::angleAxis(90, {0, 1, 0}));
    r.pc->groundType = c.groundType;
    r.frame();
    r.hold(c.vertical, c.horizontal);
    r.steps(10);
    const glm::vec3 expected = engine::angleAxis(90, {0, 1, 0}) * c.moved;
    expectNear(r.walker->position() - glm::vec3(0, 5, 0), expected, 1e-4f);
    EXPECT_EQ(r.animator->getBool("CorrerEnabled"), c.vertical == 1.0f);
  }
}

TEST(WallWalk, WalkingOffTheEdgeEndsTheAttractionAndTheCharacterFloatsOn) {
  WalkRig r;
  CrazyGravity& pad = r.surface("Pad", {0, -0.5f, 0}, {4, 1, 4}, true);  // top y = 0, z to 2
  r.character({0, kRest, 0});
  r.steps(5);
  ASSERT_EQ(r.bg->atractor, &pad);
  r.hold(1, 0);
  r.pressJump();
  r.steps(4);
  // Over the pad the pull slows the climb every step.
  const float early = r.rb->velocity().y;
  r.steps(2);
  EXPECT_LT(r.rb->velocity().y, early - 0.5f);
  r.steps(20);  // 10 units/s: well past the edge at z = 2
  ASSERT_GT(r.walker->position().z, 3.0f);
  r.hold(0, 0);
  const glm::vec3 v0 = r.rb->velocity();
  const glm::vec3 p0 = r.walker->position();
  EXPECT_GT(v0.y, 1.0f);  // still climbing when the pad was left behind
  r.steps(25);
  EXPECT_EQ(r.bg->atractor, &pad);
  expectNear(r.rb->velocity(), v0, 1e-4f);
  expectNear(r.walker->position(), p0 + v0 * 0.5f, 1e-3f);
  EXPECT_FALSE(r.pc->isGrounded);
}

TEST(WallWalk, ValuesThatAreNotFiniteStopShortOfThePhysics) {
  const float nan = std::nanf("");
  WalkRig r;
  CrazyGravity& ground = r.floor();
  r.wallAhead();
  r.character({0, kRest, 0});
  r.steps(5);
  ground.gravity = nan;
  ground.rotSmooth = nan;
  r.pc->SpeedV = nan;
  r.pc->jumpSpeed = nan;
  r.pc->distGround = nan;  // also makes the wall jump's landing point a NaN
  r.hold(1, 0);
  r.pressJump();
  r.steps(5);
  EXPECT_FALSE(r.pc->jumping);
  EXPECT_FALSE(r.rb->isKinematic);
  EXPECT_TRUE(r.bg->boolAtract);
  const glm::vec3 p = r.walker->position();
  const glm::quat q = r.walker->rotation();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x));
  EXPECT_TRUE(std::isfinite(r.rb->velocity().y));
  EXPECT_FALSE(r.h.logContains("not a finite number"));  // nothing got as far as the body
}

}  // namespace
