/*
 * Exercises the particle effects attached to a vehicle in small headless scenes. Two tables drive
 * the main tests: effects that run from the start but emit only while a flag is on, and explosions
 * that do nothing until they are played. The helpers average the particles' motion and position in
 * world space, so the checks hold whatever space an effect simulates in. The remaining tests cover
 * the colour taken from a glow material and an engine trail built without one.
 */
#include "content/vehicles/vehicle_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

glm::vec3 meanWorldVelocity(const engine::ParticleSystem& ps) {
  const glm::mat4 m = ps.simulationToWorld();
  glm::vec3 sum(0.0f);
  for (const auto& p : ps.particles()) {
    // A w of 0 lets the matrix rotate and scale the velocity but not shift it; the position helper
    // uses 1 because there the translation counts. Without particles both helpers return zero
    // instead of dividing by zero.
    sum += glm::vec3(m * glm::vec4(p.velocity, 0.0f));
  }
  return ps.particles().empty() ? sum : sum / static_cast<float>(ps.particles().size());
}

glm::vec3 meanWorldPosition(const engine::ParticleSystem& ps) {
  const glm::mat4 m = ps.simulationToWorld();
  glm::vec3 sum(0.0f);
  for (const auto& p : ps.particles()) {
    sum += glm::vec3(m * glm::vec4(p.position, 1.0f));
  }
  return ps.particles().empty() ? sum : sum / static_cast<float>(ps.particles().size());
}

struct SwitchedCase {
  const char* name;
  std::function<engine::ParticleSystem&(engine::Scene&, engine::Transform*)> build;
  float side;  // expected sign of the particles' z (0: either)
};

const SwitchedCase kSwitched[] = {
    {content::kSideTrailLeftName,
     [](engine::Scene& s, engine::Transform* p) -> engine::ParticleSystem& {
       return content::buildSideTrail(s, p, true);
     },
     1.0f},
    {content::kSideTrailRightName,
     [](engine::Scene& s, engine::Transform* p) -> engine::ParticleSystem& {
       return content::buildSideTrail(s, p, false);
     },
     -1.0f},
    {content::kSpeedCloudName, content::buildSpeedCloud, 0.0f},
};

TEST(VehicleEffects, SwitchedEffectsPlayWithEmissionOffUntilSwitchedOn) {
  for (const SwitchedCase& c : kSwitched) {
    SCOPED_TRACE(c.name);
    // A fresh game for each case keeps one effect's particles and objects out of the next one's
    // counts.
    HeadlessGame h;
    auto& holder = h.scene().createObject("Rotater");
    engine::ParticleSystem& ps = c.build(h.scene(), &holder.transform());
    EXPECT_EQ(ps.gameObject().name(), c.name);
    EXPECT_EQ(ps.transform().parent(), &holder.transform());
    EXPECT_TRUE(ps.isPlaying());
    // Playing and emitting are separate states: the system already runs, so setting
    // emissionEnabled is enough to get particles, without a call to play().
    EXPECT_FALSE(ps.emissionEnabled);
    EXPECT_FALSE(ps.isEmitting());
    h.frames(30);
    EXPECT_EQ(ps.particleCount(), 0);

    ps.emissionEnabled = true;
    h.frames(6);
    ASSERT_GT(ps.particleCount(), 0);
    // Everything streams backwards past the vehicle, on its own side for the side trails.
    EXPECT_LT(meanWorldVelocity(ps).x, -0.5f);
    if (c.side != 0.0f) {
      // Multiplying by the expected sign lets one check serve both sides: a mean z of -0.3 on the
      // right side becomes 0.3.
      EXPECT_GT(meanWorldPosition(ps).z * c.side, 0.1f);
    }

    ps.emissionEnabled = false;
    // Switching off stops new particles but leaves the living ones, so the count reaches zero only
    // after they have had time to run out.
    h.frames(90);
    EXPECT_EQ(ps.particleCount(), 0);
  }
}

struct BurstCase {
  const char* root;
  std::function<std::vector<engine::ParticleSystem*>(engine::Scene&, engine::Transform*)> build;
};

const BurstCase kBursts[] = {{content::kExplosionName, content::buildExplosion},
                             {content::kFireExplosionName, content::buildFireExplosion}};

TEST(VehicleEffects, ExplosionsWaitForPlayAndBurstEachTime) {
  for (const BurstCase& c : kBursts) {
    SCOPED_TRACE(c.root);
    HeadlessGame h;
    auto& vehicle = h.scene().createObject("Vehicle");
    // Moved away from the origin so that the height check below can tell an effect born at the
    // vehicle from one born at the world's centre.
    vehicle.transform().setLocalPosition({0.0f, -1.0f, 0.0f});
    auto systems = c.build(h.scene(), &vehicle.transform());
    ASSERT_GE(systems.size(), 3u);
    std::set<engine::Transform*> roots;
    for (auto* ps : systems) {
      ASSERT_NE(ps, nullptr);
      roots.insert(ps->transform().parent());
      EXPECT_FALSE(ps->isPlaying());
    }
    // All systems of an explosion must hang under one common parent, the named root, which in turn
    // is a child of the vehicle.
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ((*roots.begin())->gameObject().name(), c.root);
    EXPECT_EQ((*roots.begin())->parent(), &vehicle.transform());
    h.frames(30);
    for (auto* ps : systems) {
      EXPECT_EQ(ps->particleCount(), 0);
    }

    // The second round shows that play() works again on a system whose particles have all died.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      for (auto* ps : systems) {
        ps->play();
      }
      h.frames(1);
      for (auto* ps : systems) {
        // Guards the call to front() below, and the equal count shows that the burst is the only
        // source of particles in that frame.
        ASSERT_EQ(ps->bursts.size(), 1u);
        EXPECT_EQ(ps->particleCount(), ps->bursts.front().count);
        // Born at the vehicle, wherever it is.
        EXPECT_NEAR(meanWorldPosition(*ps).y, -1.0f, 0.3f);
      }
      h.frames(150);
      for (auto* ps : systems) {
        EXPECT_FALSE(ps->isAlive());
      }
    }
  }
}

// The expected tints follow three steps: negative channels become 0, the colour is divided by its
// largest channel, then it is mixed towards white by whiten. Red 2 with whiten 0.5 becomes (1, 0,
// 0) and then (1, 0.5, 0.5); (-1, 0.5, 0.25) is divided by 0.5 and gives (0, 1, 0.5). Black has no
// hue to keep and becomes white. Alpha ends as 1 even when the input has 0 or 2.
TEST(VehicleEffects, TintKeepsTheHueAtFullBrightness) {
  struct Case {
    glm::vec4 glow;
    float whiten;
    glm::vec4 expected;
  };
  const Case cases[] = {
      {{0.0f, 1.3630954f, 1.8679456f, 2.0f}, 0.0f, {0.0f, 1.3630954f / 1.8679456f, 1.0f, 1.0f}},
      {{2.0f, 0.0f, 0.0f, 2.0f}, 0.5f, {1.0f, 0.5f, 0.5f, 1.0f}},
      {{0.0f, 0.0f, 0.0f, 0.0f}, 0.3f, {1.0f, 1.0f, 1.0f, 1.0f}},
      {{-1.0f, 0.5f, 0.25f, 1.0f}, 0.0f, {0.0f, 1.0f, 0.5f, 1.0f}},
  };
  for (const Case& c : cases) {
    const glm::vec4 t = content::GlowTint::tintFor(c.glow, c.whiten);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(t[i], c.expected[i], 1e-5f) << i;
    }
  }
}

TEST(VehicleEffects, EngineTrailWithoutGlowMaterialKeepsItsColour) {
  HeadlessGame h;
  auto& model = h.scene().createObject("Model");
  // The null argument stands for a missing glow material: no GlowTint is added, and the trail
  // emits at once in plain white.
  auto& ps =
      content::buildEngineTrail(h.scene(), model.transform(), {-0.3f, 0.0f, 0.0f}, nullptr, 0.05f);
  EXPECT_EQ(ps.gameObject().getComponent<content::GlowTint>(), nullptr);
  EXPECT_TRUE(ps.isEmitting());
  h.frames(10);
  EXPECT_GT(ps.particleCount(), 0);
  EXPECT_EQ(ps.startColor, glm::vec4(1.0f));
  EXPECT_EQ(h.engine().failureCount(), 0);
}

}  // namespace
