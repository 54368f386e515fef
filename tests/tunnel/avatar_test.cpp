/*
 * Checks what happens when the vehicle touches an item, by calling Avatar::onTriggerEnter directly
 * with a tagged collider. PlayerRig supplies the scene, the player, the user interface and the
 * captured vibrations, and its frames move the timers on. The tag decides about points, effects
 * and removal, while the difficulty stored under "D" decides whether a hit also starts the crash
 * countdown. Later tests follow that countdown and the crazy trip over many frames.
 */
#include "tunnel/avatar.h"

#include <gtest/gtest.h>

#include <string>

#include "effects/acid_trip.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "player_rig.h"

namespace {

using tunnel_testing::PlayerRig;

// The callback hands the difficulty to the rig as a preference, so that the avatar finds it when
// it is created.
PlayerRig::Options withDifficulty(int d) {
  PlayerRig::Options o;
  o.prefs = [d](engine::PrefStore& p) { p.setInt("D", d); };
  return o;
}

// An item the vehicle touches: a tagged collider whose renderer's shared material has "_Color".
engine::Collider& item(PlayerRig& rig, const std::string& tag,
                       glm::vec4 color = {0.2f, 0.4f, 0.1f, 0.5f}) {
  engine::GameObject& o = rig.h().scene().createObject("item-" + tag);
  o.setTag(tag);
  auto material = std::make_shared<engine::Material>("lit");
  material->setColor("_Color", color);
  o.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
  return o.addComponent<engine::BoxCollider>();
}

bool exists(PlayerRig& rig, const std::string& name) {
  return rig.h().scene().find(name) != nullptr;
}

TEST(Avatar, EveryTagDoesWhatItsRowSays) {
  struct Row {
    const char* tag;
    bool destroyed;
    bool burst;
    int pointsAfter;  // from 2
    bool good, bad, ray;
    bool vibrates;
  };
  // From 2 points, Obstacle adds one, the three ObsBad tags take one away and the others change
  // nothing. ObsBadRay hurts but stays in the scene.
  const Row rows[] = {
      {"Obstacle", true, true, 3, true, false, false, false},
      {"ObsCrazy", true, true, 2, false, false, false, false},
      {"ObsBad", true, true, 1, false, true, false, true},
      {"ObsBadFIre", true, false, 1, false, true, false, true},
      {"ObsBadRay", false, false, 1, false, false, true, true},
      {"Decoration", false, false, 2, false, false, false, false},
      {"obstacle", false, false, 2, false, false, false, false},  // tags compare exactly
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    // A fresh rig for each row, so that flags, effects and vibration counts start clean.
    PlayerRig rig(withDifficulty(0));
    rig.frame();
    Avatar& a = rig.avatar();
    a.points = 2;
    a.onTriggerEnter(item(rig, r.tag));
    // One more frame runs before the item is looked for, which leaves time for a destruction put
    // off to the end of a frame.
    rig.frame();
    EXPECT_EQ(!exists(rig, std::string("item-") + r.tag), r.destroyed);
    EXPECT_EQ(rig.ui().burst->isPlaying(), r.burst);
    EXPECT_EQ(a.points, r.pointsAfter);
    // The label is compared only where the count changed.
    if (r.pointsAfter != 2) {
      EXPECT_EQ(rig.ui().cubos->text, std::to_string(r.pointsAfter));
    }
    EXPECT_EQ(a.detColisionGood, r.good);
    EXPECT_EQ(a.detColision, r.bad);
    EXPECT_EQ(a.detColisionRay, r.ray);
    EXPECT_EQ(rig.h().system().vibrations, r.vibrates ? 1 : 0);
    EXPECT_FALSE(rig.player().dieStart);  // trivial mode never crashes
  }
}

// The factor applies to alpha as well: 0.25 becomes 0.75.
TEST(Avatar, TheBurstTakesTheTouchedItemsColourTimesThree) {
  PlayerRig rig;
  rig.frame();
  rig.avatar().onTriggerEnter(item(rig, "Obstacle", {0.1f, 0.2f, 0.3f, 0.25f}));
  const glm::vec4 c = rig.ui().burst->material->color("_EmissionColor");
  EXPECT_FLOAT_EQ(c.r, 0.3f);
  EXPECT_FLOAT_EQ(c.g, 0.6f);
  EXPECT_FLOAT_EQ(c.b, 0.9f);
  EXPECT_FLOAT_EQ(c.a, 0.75f);
}

// The count is held at zero, but the flag, the vibration and the explosion come all the same.
// ObsBad plays the plain explosion and not the fire one.
TEST(Avatar, AHitWithNoCubesLeftStaysAtZeroAndStillCounts) {
  PlayerRig rig;
  rig.frame();
  rig.avatar().onTriggerEnter(item(rig, "ObsBad"));
  EXPECT_EQ(rig.avatar().points, 0);
  EXPECT_TRUE(rig.avatar().detColision);
  EXPECT_EQ(rig.h().system().vibrations, 1);
  EXPECT_TRUE(rig.ui().explosion->isPlaying());
  EXPECT_FALSE(rig.ui().explosionFire->isPlaying());
}

TEST(Avatar, AHardHitCrashesAfterOneSecondAndASecondHitDoesNotRestartTheCountdown) {
  PlayerRig rig(withDifficulty(1));
  rig.frame();
  Avatar& a = rig.avatar();
  a.points = 5;
  a.onTriggerEnter(item(rig, "ObsBad"));
  EXPECT_FLOAT_EQ(a.deathCountdown, 1.0f);
  EXPECT_TRUE(rig.player().dieStart);
  // 30 frames of a sixtieth of a second use up half of the one-second countdown.
  for (int i = 0; i < 30; ++i) {
    rig.frame();
  }
  const float left = a.deathCountdown;
  EXPECT_NEAR(left, 0.5f, 0.02f);
  // Stopped here so that the check below proves the second hit started it.
  rig.ui().explosionFire->stop();
  a.onTriggerEnter(item(rig, "ObsBadFIre"));
  EXPECT_FLOAT_EQ(a.deathCountdown, left);  // left alone
  // Both hits cost a point, 5 to 4 to 3, although only the first one set the countdown.
  EXPECT_EQ(a.points, 3);
  EXPECT_EQ(rig.h().system().vibrations, 2);
  EXPECT_TRUE(rig.ui().explosionFire->isPlaying());
  EXPECT_FALSE(rig.player().dieFinal);
  // One frame more than the 30 that are left, so that rounding in the summed frame times cannot
  // keep the countdown just above zero.
  for (int i = 0; i < 31; ++i) {
    rig.frame();
  }
  EXPECT_TRUE(rig.player().dieFinal);
  // Compared exactly: once the countdown is over it rests at -1, not at some small remainder.
  EXPECT_EQ(a.deathCountdown, -1.0f);
  EXPECT_EQ(rig.banner().text, "GAME OVER");
  // rfind from position 0 tests for a prefix, which leaves the distance after it open.
  EXPECT_EQ(rig.ui().score->text.rfind("<size=20><b>Distance:</b></size> \nCurrent: ", 0), 0u);
}

TEST(Avatar, TheCrashCountdownStandsStillWhileTheRunIsFrozenAndTheVehicleBrakes) {
  PlayerRig rig(withDifficulty(1));
  rig.setLoudness(0.5f);
  rig.frame();
  rig.frame();
  Avatar& a = rig.avatar();
  a.onTriggerEnter(item(rig, "ObsBadRay"));
  const float speed = rig.player().velocity;
  for (int i = 0; i < 30; ++i) {
    rig.frame();
  }
  // Half a second of braking at 0.5 per second takes off 0.25.
  EXPECT_NEAR(rig.player().velocity, speed - 0.25f, 0.02f);  // 0.5 per second
  // Set by hand to freeze the run. The 120 frames below last two seconds, longer than the
  // countdown has left, so it would run out if it still moved.
  rig.player().dieFinal = true;
  const float left = a.deathCountdown;
  for (int i = 0; i < 120; ++i) {
    rig.frame();
  }
  EXPECT_FLOAT_EQ(a.deathCountdown, left);
  rig.player().dieFinal = false;
  // About half a second is left, and 40 frames cover two thirds of a second.
  for (int i = 0; i < 40; ++i) {
    rig.frame();
  }
  EXPECT_EQ(a.deathCountdown, -1.0f);
  EXPECT_TRUE(rig.player().dieFinal);  // game over came
}

TEST(Avatar, AfterTheTrackIsFinishedItemsVanishButCountNothing) {
  PlayerRig rig(withDifficulty(1));
  rig.frame();
  // From here a touch may remove the item but must not change points, flags, countdown or trip.
  rig.player().finish = true;
  Avatar& a = rig.avatar();
  a.points = 4;
  for (const char* tag : {"Obstacle", "ObsCrazy", "ObsBad", "ObsBadFIre", "ObsBadRay"}) {
    a.onTriggerEnter(item(rig, tag));
  }
  rig.frame();
  EXPECT_EQ(a.points, 4);
  EXPECT_LT(a.deathCountdown, 0.0f);
  EXPECT_FALSE(a.tripEnabled);
  EXPECT_FALSE(a.detColision || a.detColisionRay || a.detColisionGood);
  EXPECT_EQ(rig.h().system().vibrations, 0);
  for (const char* gone : {"item-Obstacle", "item-ObsCrazy", "item-ObsBad", "item-ObsBadFIre"}) {
    EXPECT_FALSE(exists(rig, gone)) << gone;
  }
  // The ray item is not removed by a touch during the run either.
  EXPECT_TRUE(exists(rig, "item-ObsBadRay"));
}

TEST(Avatar, ACrazyTripSpeedsUpForTenSecondsFromTheFirstItem) {
  PlayerRig rig;
  rig.frame();
  Avatar& a = rig.avatar();
  auto& trip = rig.h().scene().createObject("cam").addComponent<AcidTrip>();
  // Starts disabled, so that the enabled trip below is the item's doing.
  trip.setEnabled(false);
  a.act = &trip;
  a.onTriggerEnter(item(rig, "ObsCrazy"));
  EXPECT_TRUE(a.tripEnabled);
  EXPECT_TRUE(trip.enabled());
  EXPECT_FLOAT_EQ(rig.player().max_velocity, 15.0f);
  for (int i = 0; i < 300; ++i) {  // 5 s, then a second crazy item
    rig.frame();
  }
  a.onTriggerEnter(item(rig, "ObsCrazy"));
  // 300 and 302 frames make just over ten seconds. Had the second item restarted the trip, it
  // would run until about the fifteenth second and still be on here.
  for (int i = 0; i < 302; ++i) {
    rig.frame();
  }
  EXPECT_FALSE(a.tripEnabled);  // ten seconds after the first item, not the second
  EXPECT_FALSE(trip.enabled());
  EXPECT_FLOAT_EQ(rig.player().max_velocity, 10.0f);
  EXPECT_EQ(a.points, 0);
}

TEST(Avatar, EndPanelLinesInBothLanguages) {
  // French stands for a language without texts of its own and gets the English ones.
  for (const char* language : {"Spanish", "English", "French"}) {
    PlayerRig rig;
    rig.frame();
    rig.player().language = language;
    rig.player().max = 321;
    // The shown distance is cut, not rounded: 87.9 reads as 87.
    Player::distanceTraveled = 87.9f;
    rig.avatar().UpdateText();
    const bool es = std::string(language) == "Spanish";
    EXPECT_EQ(rig.ui().score->text, es ? "<size=20><b>Distancia:</b></size> \nActual: 87"
                                       : "<size=20><b>Distance:</b></size> \nCurrent: 87");
    EXPECT_EQ(rig.ui().bestScore->text, es ? "\nMejor: 321" : "\nBest: 321");
  }
}

TEST(Avatar, CreationReadsTheDifficultyAndCapsTheFrameRate) {
  PlayerRig trivial;  // no "D": the configured 0
  EXPECT_EQ(trivial.avatar().dif, 0);
  EXPECT_EQ(trivial.h().engine().time().targetFrameRate, 60);
  // Dereferencing and taking the address compares the objects themselves, whatever kind of
  // reference the avatar holds.
  EXPECT_EQ(&*trivial.avatar().player, &trivial.player());
  PlayerRig hard(withDifficulty(1));
  EXPECT_EQ(hard.avatar().dif, 1);
}

}  // namespace
