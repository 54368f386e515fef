#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "player_rig.h"

namespace {

using tunnel_testing::PlayerRig;

void frames(PlayerRig& rig, int n) {
  for (int i = 0; i < n; ++i) {
    rig.frame();
  }
}

PlayerRig::Options longTrack() {
  PlayerRig::Options o;
  o.clipSeconds = 60.0f;
  return o;
}

// Leaving the window while the run moves, or while it counts down to moving again, stops it on
// the pause panel; nothing moves until the panel's continue and its 3-2-1.
TEST(PlayerFocus, LeavingTheWindowPausesARunInPlayOrCountingDownUntilThePanelResumesIt) {
  const struct {
    const char* name;
    std::function<void(PlayerRig&)> before;  // from a run in play
    int continues;                           // attempts used by then
  } cases[] = {
      {"in play", [](PlayerRig&) {}, 0},
      {"counting down after a pause",
       [](PlayerRig& rig) {
         rig.player().Pause();
         rig.player().continueGamePopUp();
         frames(rig, 90);  // "2" is showing
       },
       0},
      {"counting down after an ad",
       [](PlayerRig& rig) {
         rig.player().playerDieStart(0);
         rig.player().Die();
         rig.player().continueGamePopUp();
         rig.player().setOnContinue();
         rig.player().revivePlusCounter();
         frames(rig, 150);
       },
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig(longTrack());
    rig.setLoudness(0.3f);
    frames(rig, 10);
    Player& p = rig.player();
    c.before(rig);
    p.windowLeft();
    EXPECT_TRUE(p.paused);
    EXPECT_TRUE(p.dieFinal);
    EXPECT_EQ(rig.banner().text, "PAUSE");
    EXPECT_TRUE(rig.ui().gameOver->activeSelf());
    EXPECT_FALSE(rig.ui().contador->enabled());
    EXPECT_FALSE(rig.ui().canvas->activeSelf());
    EXPECT_TRUE(rig.track().isPaused());
    const float distance = Player::distanceTraveled;
    const float played = rig.track().time();
    frames(rig, 300);  // five seconds away: a countdown that was running does not end the pause
    p.windowLeft();    // leaving again changes nothing
    frames(rig, 10);
    EXPECT_TRUE(p.dieFinal);
    EXPECT_TRUE(p.paused);
    EXPECT_FLOAT_EQ(Player::distanceTraveled, distance);
    EXPECT_FLOAT_EQ(rig.track().time(), played);
    p.continueGamePopUp();  // the panel's continue: 3-2-1, then the run goes on
    frames(rig, 170);
    EXPECT_TRUE(p.dieFinal);
    EXPECT_EQ(rig.ui().contador->text, "1");
    frames(rig, 20);
    EXPECT_FALSE(p.dieFinal);
    EXPECT_FALSE(p.dieStart);
    EXPECT_TRUE(rig.ui().canvas->activeSelf());
    frames(rig, 30);
    EXPECT_GT(Player::distanceTraveled, distance);
    EXPECT_GT(rig.track().time(), played);
    EXPECT_EQ(p.intentos, c.continues);  // the pause cost no attempt
  }
}

// Where nothing moves on unseen, leaving the window changes nothing.
TEST(PlayerFocus, LeavingTheWindowChangesNothingWhileCrashingAtGameOverPausedOrCompleted) {
  const struct {
    const char* name;
    std::function<void(Player&)> stop;
  } cases[] = {
      {"crashing", [](Player& p) { p.playerDieStart(0); }},
      {"game over", [](Player& p) { p.Die(); }},
      {"continue offer",
       [](Player& p) {
         p.Die();
         p.continueGamePopUp();
       }},
      {"paused", [](Player& p) { p.Pause(); }},
      {"completed", [](Player& p) { p.LevelComplete(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig(longTrack());
    frames(rig, 5);
    Player& p = rig.player();
    c.stop(p);
    const std::string banner = rig.banner().text;
    const bool paused = p.paused;
    const bool frozen = p.dieFinal;
    const bool offer = rig.ui().canvasAd->activeSelf();
    p.windowLeft();
    EXPECT_EQ(p.paused, paused);
    EXPECT_EQ(p.dieFinal, frozen);
    EXPECT_EQ(rig.banner().text, banner);
    EXPECT_EQ(rig.ui().canvasAd->activeSelf(), offer);
  }
}

}  // namespace
