/*
 * Drives the loading overlay inside a headless engine, from the request for a scene to the moment
 * the overlay is gone. Scene builds run on a thread in real time while the overlay's minimum time,
 * fade and hints run on simulated frame time, so the tests step frames and poll for a state
 * instead of counting on a fixed frame. A load passes through building, held at 90%, scene change
 * and fade, and the tests catch it at each of these points.
 */
#include "menu/loading_overlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/engine.h"
#include "engine/pref_store.h"
#include "engine/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "menu/load_scene.h"
#include "menu/loading_circle.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

class OverlayTest : public ::testing::Test {
 protected:
  // Registers the target scene and starts in "Empty", so a change of the scene name to "MainMenu"
  // can come from nothing but the load under test.
  void SetUp() override {
    h.engine().scenes().registerScene("MainMenu",
                                      [](engine::Scene& s) { s.createObject("MenuRoot"); });
    h.engine().scenes().activateNow("Empty");
  }
  // Frames of dt until pred holds (at most limit frames); the loads build on a thread.
  template <class Pred>
  bool runUntil(Pred pred, float dt = 1.0f / 60.0f, int limit = 2000) {
    // pred is tested before each frame, so a condition that already holds costs no time. The sleep
    // gives the build thread real time that simulated frames alone would not. With the defaults
    // the loop gives up after 2000 frames, about 33 simulated seconds and at least 0.4 real ones.
    for (int i = 0; i < limit; ++i) {
      if (pred()) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      h.frames(1, dt);
    }
    // The last frame ran after the last test in the loop, so its result still has to be looked at.
    return pred();
  }
  // Looked up anew at each call, so it turns null once the overlay has gone; a pointer kept from
  // earlier must not be used after that.
  LoadingOverlay* overlay() { return LoadingOverlay::current(h.engine()); }

  HeadlessGame h;
};

TEST_F(OverlayTest, StartSceneLoadsTheMenuBehindAnOverlayThatOutlivesTheChange) {
  h.engine().scenes().registerScene(
      "Start", [](engine::Scene& s) { s.createObject("Start").addComponent<AwakeLoadScene>(); });
  h.engine().scenes().activateNow("Start");
  h.frames(1);
  LoadingOverlay* o = overlay();
  ASSERT_NE(o, nullptr);
  EXPECT_EQ(o->sceneName(), "MainMenu");
  EXPECT_EQ(o->style().name, "Stock_Style_Virtual");
  // It covers the screen from the first frame, among the kept objects.
  EXPECT_EQ(&o->gameObject().scene(), &h.engine().persistentScene());
  EXPECT_NE(o->gameObject().getComponent<engine::Canvas>(), nullptr);

  ASSERT_TRUE(runUntil([&] { return h.scene().name() == "MainMenu"; }));
  ASSERT_EQ(overlay(), o);  // survived the scene change
  // The small allowance covers the rounding that builds up when many float frame steps are summed.
  EXPECT_GE(h.engine().time().time, o->style().minSeconds - 1e-4f);
  ASSERT_TRUE(runUntil([&] { return o->fading(); }));
  EXPECT_EQ(o->percentText->text, "100%");
  EXPECT_FALSE(o->group->blocksRaycasts);  // the menu takes input while it fades
  ASSERT_TRUE(runUntil([&] { return overlay() == nullptr; }));
  EXPECT_EQ(h.scene().name(), "MainMenu");
}

TEST_F(OverlayTest, AnArcTurnsRoundTheRingWhileItLoads) {
  LoadingOverlay* o = LoadingOverlay::LoadScene(h.engine(), "MainMenu");
  ASSERT_NE(o, nullptr);
  engine::Transform* spinner = o->transform().find("Spinner");
  ASSERT_NE(spinner, nullptr);
  ASSERT_NE(spinner->gameObject().getComponent<LoadingCircle>(), nullptr);
  h.frames(1, 0.1f);
  // Read after one frame has run, so the measured turn spans exactly one step of 0.1 s.
  const glm::quat before = spinner->localRotation();
  h.frames(1, 0.1f);
  // 200 degrees a second: 20 degrees in a tenth.
  const float turned = glm::degrees(glm::angle(spinner->localRotation() * glm::inverse(before)));
  EXPECT_NEAR(turned, 20.0f, 0.5f);
}

TEST_F(OverlayTest, NinetyPercentUntilItHasShownItsMinimum) {
  LoadingOverlay* o = LoadingOverlay::LoadScene(h.engine(), "MainMenu");
  ASSERT_NE(o, nullptr);
  const float dt = 0.01f;
  // Steps of 0.01 s use up the simulated minimum slowly, which gives the thread time to finish the
  // build while the overlay is still held.
  ASSERT_TRUE(runUntil([&] { return o->percentText->text == "90%"; }, dt));
  EXPECT_EQ(h.scene().name(), "Empty");  // built, but held back
  ASSERT_TRUE(runUntil([&] { return h.scene().name() == "MainMenu"; }, dt));
  EXPECT_GE(h.engine().time().time, o->style().minSeconds - 1e-4f);
}

TEST_F(OverlayTest, LinesAndHintsInTheLanguageOfThePreferences) {
  const struct {
    const char* language;  // nullptr: no key
    const char* description;
    const char* second;
    bool spanish;
  } cases[] = {
      {"Spanish", "Cargando...", "UTILIZA AURICULARES PARA UNA MEJOR EXPERIENCIA", true},
      {"English", "Loading...", "USE HEADPHONES FOR THE BEST EXPERIENCE", false},
      {nullptr, "Loading...", "USE HEADPHONES FOR THE BEST EXPERIENCE", false},
  };
  for (const auto& c : cases) {
    // A fresh game for each case keeps the stored language and the running overlay of one case out
    // of the next.
    HeadlessGame g;
    g.engine().scenes().registerScene("MainMenu", [](engine::Scene&) {});
    if (c.language != nullptr) {
      g.engine().prefs().setString("Language", c.language);
    }
    LoadingOverlay* o = LoadingOverlay::LoadScene(g.engine(), "MainMenu");
    ASSERT_NE(o, nullptr);
    g.frames(1);
    EXPECT_EQ(o->descriptionText->text, c.description);
    EXPECT_EQ(o->secondLineText->text, c.second);
    const auto& own = c.spanish ? o->style().spanishHints : o->style().englishHints;
    // Every hint, at the start and on each change of the timer, comes from that list.
    for (int change = 0; change < 6; ++change) {
      EXPECT_NE(std::find(own.begin(), own.end(), o->hintText->text), own.end())
          << o->hintText->text;
      // Called after the check, so pass 0 sees the starting hint and passes 1 to 5 see the hints
      // that follow it.
      o->nextHint();
    }
  }
}

TEST_F(OverlayTest, NewHintEachPeriodFromTheCosmeticSourceWhileASlowSceneBuilds) {
  std::atomic<bool> release{false};
  // Lets the build go however the test ends, so the engine can join its thread.
  struct Release {
    std::atomic<bool>& flag;
    ~Release() { flag = true; }
  } releaseAtEnd{release};
  h.engine().scenes().registerScene("Slow", [&release](engine::Scene&) {
    while (!release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  // A copy, not a reference: it keeps the state from before the load, and drawing from it later
  // does not advance the engine's own source.
  engine::Random sharedBefore = h.engine().random();
  int cosmeticDraws = 0;
  h.engine().cosmeticRandom().setObserver(
      [&](engine::Random::DrawKind, double, double, double) { ++cosmeticDraws; });
  LoadingOverlay* o = LoadingOverlay::LoadScene(h.engine(), "Slow");
  ASSERT_NE(o, nullptr);
  const float period = o->style().hintSeconds;
  // Two and a half periods end midway between two changes, so small timing errors cannot add or
  // drop a hint: draws fall at 0, 1 and 2 periods, which makes 3. Rounding is needed because the
  // float quotient may lie just under a whole number.
  const int frames = static_cast<int>(std::lround(2.5f * period / 0.1f));
  h.frames(frames, 0.1f);
  EXPECT_EQ(o->percentText->text, "0%");  // still building
  EXPECT_EQ(cosmeticDraws, 3);            // the first hint and one per period
  release = true;
  ASSERT_TRUE(runUntil([&] { return overlay() == nullptr; }));
  EXPECT_EQ(h.scene().name(), "Slow");
  // The tunnel's shared source saw none of it: a run's layout stays reproducible.
  for (int i = 0; i < 5; ++i) {
    // If the load had drawn even once from the shared source, the two sequences would be out of
    // step; the wide range makes five chance matches very unlikely.
    EXPECT_EQ(h.engine().random().intRange(0, 1 << 30), sharedBefore.intRange(0, 1 << 30));
  }
}

TEST_F(OverlayTest, SecondRequestWhileLoadingAndUnknownScenesAreRefused) {
  EXPECT_EQ(LoadingOverlay::LoadScene(h.engine(), "Nowhere"), nullptr);
  EXPECT_EQ(overlay(), nullptr);
  LoadingOverlay* o = LoadingOverlay::LoadScene(h.engine(), "MainMenu");
  ASSERT_NE(o, nullptr);
  // Refused even though it names the same scene, and the caller gets null instead of the overlay
  // that is already running.
  EXPECT_EQ(LoadingOverlay::LoadScene(h.engine(), "MainMenu"), nullptr);
  EXPECT_TRUE(h.logContains("already"));
}

}  // namespace
