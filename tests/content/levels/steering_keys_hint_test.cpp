#include "content/levels/steering_keys_hint.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "content/scene_registry.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/ui/ui_events.h"
#include "support/headless_game.h"
#include "tunnel/run_notice.h"
#include "tunnel/tutorial.h"

namespace {

// Level1 as the game builds it, after its first frames, on a desktop as the test sets it up.
struct Level {
  testing_support::HeadlessGame h{3};

  explicit Level(const std::function<void(engine::PrefStore&)>& prefs,
                 const std::function<void(engine::Input&)>& device = {}) {
    engine::HeadlessAudioBackend::install(h.engine());
    if (prefs) prefs(h.engine().prefs());
    content::registerScenes(h.engine().scenes());
    EXPECT_TRUE(h.engine().scenes().activateNow("Level1"));
    if (device) device(h.engine().input());
    h.frames(2);
  }
  engine::UiEvents ui() { return engine::UiEvents(h.engine()); }
  // The steering axis for one frame, as the keys or the pad set it.
  void steer(float horizontal) {
    h.engine().input().setAxis("Horizontal", horizontal);
    h.frames(1);
    h.engine().input().setAxis("Horizontal", 0.0f);
    h.frames(1);
  }
};

// The tutorial names the steering keys on a keyboard and the pad's controls with a gamepad, in
// the run's language; on a touch screen without a pad the on-screen arrows do it instead.
TEST(LevelScene, TheTutorialTellsAKeyboardOrGamepadPlayerHowToSteer) {
  const struct {
    const char* language;
    bool touchScreen;
    bool gamepad;
    const char* hint;  // null: not shown
  } cases[] = {
      {"English", false, false, "Steer with the ← → keys (or A and D)"},
      {"Spanish", false, false, "Gira con las teclas ← → (o A y D)"},
      {"English", false, true, "Steer with the d-pad or the left stick"},
      {"Spanish", false, true, "Gira con la cruceta o la palanca izquierda"},
      {"English", true, true, "Steer with the d-pad or the left stick"},
      {"English", true, false, nullptr},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.language) + (c.touchScreen ? " touch" : "") +
                             (c.gamepad ? " gamepad" : " keyboard");
    Level level([&](engine::PrefStore& p) { p.setString("Language", c.language); },
                [&](engine::Input& in) {
                  in.setTouchScreen(c.touchScreen);
                  in.setGamepadConnected(c.gamepad);
                });
    if (c.hint == nullptr) {
      EXPECT_FALSE(level.ui().isShown("SteerKeysHint")) << what;
      EXPECT_TRUE(level.ui().isShown("SteerLeft")) << what;
      continue;
    }
    EXPECT_TRUE(level.ui().isShown("SteerKeysHint")) << what;
    EXPECT_EQ(level.ui().labelText("SteerKeysHint"), c.hint) << what;
    EXPECT_EQ(level.h.engine().failureCount(), 0) << what;
  }
}

// Plugging a pad in mid-run switches the text; steering one way keeps the hint, both ways
// removes it (the keys are learnt).
TEST(LevelScene, TheSteeringKeysHintFollowsThePadAndGoesOnceBothWaysAreSteered) {
  Level level([](engine::PrefStore& p) { p.setString("Language", "English"); });
  EXPECT_EQ(level.ui().labelText("SteerKeysHint"), "Steer with the ← → keys (or A and D)");
  level.h.engine().input().setGamepadConnected(true);
  level.h.frames(1);
  EXPECT_EQ(level.ui().labelText("SteerKeysHint"), "Steer with the d-pad or the left stick");
  level.steer(-1.0f);
  level.h.frames(30);
  EXPECT_TRUE(level.ui().isShown("SteerKeysHint"));
  level.steer(1.0f);
  EXPECT_EQ(level.h.scene().find("SteerKeysHint"), nullptr);
  EXPECT_NE(level.h.scene().findObjectOfType<Tutorial>(), nullptr) << "the tutorial goes on";
  EXPECT_EQ(level.h.engine().failureCount(), 0);
}

// A chosen song that cannot play puts a message in the hint's band for a few seconds: the hint
// waits for it instead of being drawn over it.
TEST(LevelScene, TheSteeringKeysHintWaitsWhileTheMessageAboutTheMusicIsUp) {
  Level level([](engine::PrefStore& p) {
    p.setString("Language", "English");
    p.setString("TToUse", "file:///no/such/folder/gone.ogg");
  });
  level.h.frames(10);
  ASSERT_TRUE(level.ui().isShown("TrackNotice"));
  EXPECT_FALSE(level.ui().isShown("SteerKeysHint"));
  level.h.frames(static_cast<int>((RunNotice::kDefaultSeconds + 0.5f) * 60.0f));
  EXPECT_FALSE(level.ui().isShown("TrackNotice"));
  EXPECT_TRUE(level.ui().isShown("SteerKeysHint"));
  EXPECT_EQ(level.h.engine().failureCount(), 0);
}

TEST(LevelScene, AfterTheTutorialRunsNoSteeringKeysHintShows) {
  Level level([](engine::PrefStore& p) { p.setInt("Tutorial", 3); });
  EXPECT_EQ(level.h.scene().find("SteerKeysHint"), nullptr);
}

}  // namespace
