/*
 * Runs a particle system inside a headless engine and checks emission, bursts, stopping, motion,
 * lifetime curves and the particle cap. Some tests let engine frames advance the system, while
 * others turn playOnAwake off and call emit and simulate themselves, so that nothing but the test
 * creates or moves particles. Settings are made before the scene build ends, because the system
 * reads some of them when it starts.
 */
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

#include "engine/transform.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

class ParticleSystemTest : public ::testing::Test {
 protected:
  // A system configured by set, built the way scene set-up builds it.
  template <class F>
  engine::ParticleSystem& make(F set) {
    // The build bracket holds back the start of the component, so a playOnAwake written after
    // addComponent still decides whether it plays.
    h.scene().beginBuild();
    auto& ps = h.scene().createObject("fx").addComponent<engine::ParticleSystem>();
    // With no steady rate and a life of 10 s, longer than any run here, the particle count changes
    // only through what set configures.
    ps.rateOverTime = 0.0f;
    ps.startLifetime = {10.0f, 10.0f};
    set(ps);
    h.scene().endBuild();
    return ps;
  }
  HeadlessEngine h;
};

TEST_F(ParticleSystemTest, EmitsAtItsRateAndOnlyWhilePlaying) {
  struct Case {
    bool playOnAwake;
    bool emission;
    int expected;
  };
  for (const Case c : {Case{true, true, 20}, Case{false, true, 0}, Case{true, false, 0}}) {
    // A fresh engine for each case keeps one system's particles and clock out of the next.
    HeadlessEngine local;
    local.scene().beginBuild();
    auto& ps = local.scene().createObject("fx").addComponent<engine::ParticleSystem>();
    ps.rateOverTime = 10.0f;
    ps.startLifetime = {10.0f, 10.0f};
    ps.playOnAwake = c.playOnAwake;
    ps.emissionEnabled = c.emission;
    local.scene().endBuild();
    local.frames(40, 0.05f);  // 2 seconds
    // Rounding of the frame steps may hold the last one back.
    EXPECT_NEAR(ps.particleCount(), c.expected, 1) << c.playOnAwake << c.emission;
    EXPECT_EQ(ps.isEmitting(), c.playOnAwake && c.emission);
  }
}

TEST_F(ParticleSystemTest, BurstsFireOncePerCycleAndAgainAfterRestart) {
  auto& ps = make([](engine::ParticleSystem& p) {
    p.duration = 1.0f;
    p.loop = false;
    p.bursts = {{0.0f, 5}, {0.5f, 3}};
  });
  // Each burst is a time within the cycle and a count, so 0.6 s has passed both 0.0 and 0.5,
  // giving 5 + 3 = 8.
  h.frames(12, 0.05f);  // 0.6 s: both bursts
  EXPECT_EQ(ps.particleCount(), 8);
  EXPECT_TRUE(ps.isPlaying());
  // Takes the clock to 1.1 s, past the duration of 1 s. Playing ends there, but the 10 s particles
  // live on, which is why isAlive still holds.
  h.frames(10, 0.05f);
  EXPECT_EQ(ps.particleCount(), 8);  // the one-shot cycle is over, no more bursts
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_TRUE(ps.isAlive());
  ps.restart();
  EXPECT_EQ(ps.particleCount(), 0);
  // The restarted cycle has covered only 0.05 s, so the burst at 0.0 fires again and the one at
  // 0.5 does not.
  h.frames(1, 0.05f);
  EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(ParticleSystemTest, LoopingBurstsFireEveryCycleEvenWithLongFrames) {
  auto& ps = make([](engine::ParticleSystem& p) {
    p.duration = 0.25f;
    p.bursts = {{0.0f, 1}, {0.2f, 1}};
  });
  // Bursts fall due at 0, 0.2, 0.25, 0.45, 0.5, 0.7 and 0.75 s, seven in all; the next would be at
  // 0.95. The frame from 0.2 to 0.3 s runs over the cycle end at 0.25, so the wrap must not lose a
  // burst.
  h.frames(9, 0.1f);  // 0.9 s: three whole cycles and the first burst of the fourth
  EXPECT_EQ(ps.particleCount(), 7);
}

TEST_F(ParticleSystemTest, StopKeepsLiveParticlesUnlessCleared) {
  auto& ps = make([](engine::ParticleSystem& p) {
    p.rateOverTime = 20.0f;
    p.startLifetime = {0.5f, 0.5f};
  });
  // 0.2 s at 20 per second makes about four particles, none of them near the 0.5 s lifetime yet.
  h.frames(10, 0.02f);
  const int live = ps.particleCount();
  EXPECT_GT(live, 0);
  ps.stop();
  EXPECT_FALSE(ps.isEmitting());
  h.frames(1, 0.02f);
  EXPECT_LE(ps.particleCount(), live);
  EXPECT_GT(ps.particleCount(), 0);
  h.frames(30, 0.02f);  // past the lifetime: all gone
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_FALSE(ps.isAlive());

  ps.play();
  h.frames(10, 0.02f);
  EXPECT_GT(ps.particleCount(), 0);
  // Clearing takes effect inside the call, so the count is zero without another frame.
  ps.stop(true);
  EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, MovesWithSpeedAndGravityInWorldSpace) {
  auto& ps = make([](engine::ParticleSystem& p) {
    p.simulationSpace = engine::SimulationSpace::World;
    p.playOnAwake = false;
    // No spread: the particle leaves straight along the system's own +z, which makes its path
    // predictable.
    p.coneAngle = 0.0f;
    p.startSpeed = {2.0f, 2.0f};
    p.gravityModifier = 1.0f;
  });
  // The transform is set before emit because a world-space particle takes its start position and
  // direction from it at birth.
  ps.transform().setPosition({1.0f, 0.0f, 0.0f});
  ps.transform().setLocalRotation(engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f}));  // +z -> +x
  ps.emit(1);
  ASSERT_EQ(ps.particleCount(), 1);
  // Ten steps of 0.1 s make one second, so x goes from 1 to 1 + 2 × 1 = 3. For y, the steps add up
  // to about 5.4 if speed is updated before position and 4.4 if after; the bounds accept both.
  for (int i = 0; i < 10; ++i) {
    ps.simulate(0.1f, h.engine().cosmeticRandom());
  }
  const engine::Particle& p = ps.particles().front();
  EXPECT_NEAR(p.position.x, 1.0f + 2.0f, 1e-3f);
  EXPECT_LT(p.position.y, -4.0f);  // about g/2 t² = 4.9 with small steps
  EXPECT_GT(p.position.y, -6.0f);
  EXPECT_NEAR(p.position.z, 0.0f, 1e-3f);
  // World-space particles already hold world coordinates, so the matrix stays identity although
  // the system was moved and turned.
  EXPECT_EQ(ps.simulationToWorld(), glm::mat4(1.0f));
}

TEST_F(ParticleSystemTest, ColourAndSizeFollowTheLifetime) {
  auto& ps = make([](engine::ParticleSystem& p) {
    p.playOnAwake = false;
    p.startLifetime = {2.0f, 2.0f};
    p.startColor = glm::vec4(1.0f, 0.5f, 1.0f, 1.0f);
    p.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.0f, 1.0f, 1.0f, 0.0f)}};
    p.sizeStart = 1.0f;
    p.sizeEnd = 0.0f;
    p.startSize = {2.0f, 2.0f};
  });
  ps.emit(1);
  ps.simulate(1.0f, h.engine().cosmeticRandom());
  const engine::Particle& p = ps.particles().front();
  // At 1 s of 2 the gradient is halfway, (0.5, 1, 1, 0.5). Multiplied by the start colour (1, 0.5,
  // 1, 1) it gives 0.5 for red, green and alpha.
  const glm::vec4 c = ps.colorOf(p);
  EXPECT_NEAR(c.r, 0.5f, 1e-5f);
  EXPECT_NEAR(c.g, 0.5f, 1e-5f);
  EXPECT_NEAR(c.a, 0.5f, 1e-5f);
  // The start size 2 times the halfway factor 0.5 between sizeStart and sizeEnd.
  EXPECT_NEAR(ps.sizeOf(p), 1.0f, 1e-5f);
}

TEST_F(ParticleSystemTest, CapsAtMaxParticlesAndLeavesTheSharedRandomAlone) {
  int sharedDraws = 0;
  // Installed before the system is built, so that draws made during the build would count too. The
  // sphere shape and the speed range need random values, which must come from another generator.
  h.engine().random().setObserver([&](auto, double, double, double) { ++sharedDraws; });
  auto& ps = make([](engine::ParticleSystem& p) {
    p.maxParticles = 7;
    p.rateOverTime = 1000.0f;
    p.startSpeed = {1.0f, 3.0f};
    p.shape = engine::ParticleShape::Sphere;
    p.shapeRadius = 1.0f;
  });
  // 0.25 s at 1000 per second asks for some 250 particles, far above the cap of 7.
  h.frames(5, 0.05f);
  EXPECT_EQ(ps.particleCount(), 7);
  EXPECT_EQ(sharedDraws, 0);
  for (const auto& p : ps.particles()) {
    // Farthest possible point: the sphere's radius 1 plus top speed 3 for 0.25 s, or 1.75, with a
    // little room for rounding.
    EXPECT_LE(glm::length(p.position), 1.0f + 3.0f * 0.25f + 1e-3f);
  }
}

}  // namespace
