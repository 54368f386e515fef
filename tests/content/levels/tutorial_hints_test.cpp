/*
 * Checks the tutorial as Level1 runs it: the first hint text, when the on-screen steering controls
 * appear, what a click on one does, and that a player with three runs behind them sees none of it.
 * The tests activate the registered scene, then drive it with input state and UI events, running
 * frames in between so that the change takes effect. The stored Tutorial number links the cases: a
 * start raises it by one, and the tutorial is gone when it was already 3.
 */
#include "content/levels/tutorial_hints.h"

#include <gtest/gtest.h>

#include <functional>

#include "content/levels/level_scene.h"
#include "content/scene_registry.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/transform.h"
#include "engine/ui/ui_events.h"
#include "support/headless_game.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel/tutorial.h"

namespace {

// Level1 as the game builds it, after its first frame.
struct Level {
  testing_support::HeadlessGame h{3};
  Player* player = nullptr;

  // The prefs function runs before Level1 is activated, so the scene is built with those values.
  // Without one, the store has no Tutorial number and the run counts as the first.
  explicit Level(const std::function<void(engine::PrefStore&)>& prefs = {}) {
    engine::HeadlessAudioBackend::install(h.engine());
    if (prefs) prefs(h.engine().prefs());
    content::registerScenes(h.engine().scenes());
    EXPECT_TRUE(h.engine().scenes().activateNow("Level1"));
    h.frames(1);
    player = h.scene().findObjectOfType<Player>();
  }
  engine::UiEvents ui() { return engine::UiEvents(h.engine()); }
};

glm::quat step(float degrees) { return engine::angleAxis(degrees, {1, 0, 0}); }

// The scene of Level1 itself runs the tutorial: the first hint in the HUD, the controls hidden
// on a keyboard-only desktop until the pointer is used.
TEST(LevelScene, AFirstRunShowsTheFirstHintAndTheSteeringHintsOnceThePointerIsUsed) {
  Level level;
  ASSERT_NE(level.player, nullptr);
  EXPECT_EQ(level.ui().labelText("TutText"),
            "<size=35>Tutorial:</size>\nAvoid big obstacles or you will lose points.");
  EXPECT_TRUE(level.ui().isShown("TutText"));
  EXPECT_FALSE(level.ui().isShown("SteerLeft"));
  EXPECT_FALSE(level.ui().isShown("SteerRight"));
  // Half a second of frames at 60 per second: time alone does not bring the controls up.
  level.h.frames(30);
  EXPECT_FALSE(level.ui().isShown("SteerLeft"));
  level.h.engine().input().setPointerUsed(true);
  level.h.frames(1);
  // The pointer counts as used for one frame only, yet the controls must still be there
  // afterwards: once shown, they stay.
  level.h.engine().input().setPointerUsed(false);
  level.h.frames(1);
  EXPECT_TRUE(level.ui().isShown("SteerLeft"));
  EXPECT_TRUE(level.ui().isShown("SteerRight"));
  EXPECT_EQ(level.h.engine().prefs().getInt("Tutorial"), 1);
}

TEST(LevelScene, OnATouchScreenTheSteeringHintsShowAtOnce) {
  Level level;
  level.h.engine().input().setTouchScreen(true);
  level.h.frames(1);
  EXPECT_TRUE(level.ui().isShown("SteerLeft"));
  EXPECT_TRUE(level.ui().isShown("SteerRight"));
}

TEST(LevelScene, ASteeringHintControlSteersOneStepAndRemovesOnlyItsOwnHint) {
  for (const bool right : {true, false}) {
    SCOPED_TRACE(right ? "right" : "left");
    // A fresh level for either side, because the click removes that side's hint for good.
    Level level;
    level.h.engine().input().setTouchScreen(true);
    level.h.frames(1);
    ASSERT_TRUE(level.ui().click(right ? "SteerRight" : "SteerLeft"));
    level.h.frames(1);
    // One click moves the target by 36 degrees about the x axis, a tenth of a full turn, positive
    // for right and negative for left.
    EXPECT_TRUE(engine::rotationsEqual(level.player->_targetRotation, step(right ? 36 : -36)));
    EXPECT_EQ(level.h.scene().find(right ? "SteerRight" : "SteerLeft"), nullptr);
    EXPECT_TRUE(level.ui().isShown(right ? "SteerLeft" : "SteerRight"));
    EXPECT_EQ(level.h.engine().failureCount(), 0);
  }
}

TEST(LevelScene, FromTheFourthRunNoTutorialShowsAndTheEmptyStartIsNoLongerThanInTheTutorial) {
  // A first run kept beside the later one, to supply the pipe count that the later run must not
  // exceed.
  Level tutorial;
  Level level([](engine::PrefStore& p) { p.setInt("Tutorial", 3); });
  ASSERT_NE(level.player, nullptr);
  ASSERT_NE(tutorial.player, nullptr);
  level.h.frames(1);
  EXPECT_EQ(level.h.scene().findObjectOfType<Tutorial>(), nullptr);
  EXPECT_FALSE(level.ui().labelText("TutText").has_value());
  EXPECT_EQ(level.h.scene().find("SteerLeft"), nullptr);
  EXPECT_LE(level.player->pipeSystem->emptyPipeCount, tutorial.player->pipeSystem->emptyPipeCount);
  // The number goes on from 3 to 4, so runs are still counted after the tutorial has ended.
  EXPECT_EQ(level.h.engine().prefs().getInt("Tutorial"), 4);
}

}  // namespace
