/*
 * Checks LoadingScreen, a single instance kept across scenes, and the SceneTransitioner that sets
 * it going. The fixture builds the screen by hand and runs a frame, after which it is hidden and
 * waits for a load. Transition() shows it at 0%, it holds at 90% while its minimum time runs, and
 * after the scene change it reaches 100% and triggers its fade. SetProgress() is also tested
 * directly for its rounding.
 */
#include "menu/loading_screen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/ui/text.h"
#include "menu/scene_transitioner.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

// A loading screen with its bar fill, percentage and animator, built in the active scene,
// and a scene "Next" that builds at once.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    h.engine().scenes().registerScene("Next", [](engine::Scene& s) { s.createObject("NextRoot"); });
    screen = build();
    h.frames(1);
  }
  LoadingScreen* build() {
    auto& s = h.scene();
    s.beginBuild();
    auto& root = s.createObject("LoadingScreen");
    auto& fill = s.createObject("Fill", &root.transform());
    // Three different values show which axis moves: progress may change x alone, while y must stay
    // 0.5 and z must stay 2.
    fill.transform().setLocalScale({1.0f, 0.5f, 2.0f});
    auto& percent = s.createObject("Percent", &root.transform()).addComponent<engine::Text>();
    auto& anim = root.addComponent<engine::Animator>();
    anim.addTrigger("Show");
    anim.addTrigger("Hide");
    auto& ls = root.addComponent<LoadingScreen>();
    // The references are filled in before endBuild(), so the build does not end with a screen that
    // lacks its bar or text.
    ls.barFillRectTransform = &fill.transform();
    ls.percentLoadedText = &percent;
    s.endBuild();
    return &ls;
  }

  HeadlessGame h;
  LoadingScreen* screen = nullptr;
};

TEST_F(LoadingScreenTest, OneInstanceKeptAcrossScenesAndHiddenAtFirst) {
  EXPECT_EQ(LoadingScreen::Instance, screen);
  EXPECT_FALSE(screen->gameObject().activeSelf());
  EXPECT_FALSE(screen->isLoading);
  EXPECT_EQ(screen->barFillLocalScale, glm::vec3(1.0f, 0.5f, 2.0f));
  EXPECT_NE(screen->animator, nullptr);
  // A second screen in the active scene must give way to the first. The returned pointer is not
  // used, since its object is gone after the next frame.
  LoadingScreen* second = build();
  h.frames(1);
  EXPECT_EQ(LoadingScreen::Instance, screen);
  // The search covers the active scene, and the first screen lives in the persistent one, so null
  // here means that the copy was removed.
  EXPECT_EQ(h.scene().findObjectOfType<LoadingScreen>(), nullptr);  // the copy has gone
  (void)second;
  EXPECT_EQ(&screen->gameObject().scene(), &h.engine().persistentScene());
}

TEST_F(LoadingScreenTest, InstantLoadStillShowsOneSecondThenNinetyThenHundred) {
  auto& transitioner = h.scene().createObject("T").addComponent<SceneTransitioner>();
  transitioner.Transition("Next");
  ASSERT_TRUE(screen->isLoading);
  EXPECT_TRUE(screen->gameObject().activeSelf());
  EXPECT_EQ(screen->percentLoadedText->text, "0%");
  const float dt = 0.1f;
  float shownFor = 0.0f;
  bool sawNinety = false;
  // The limit of 100 s of game time makes a load that never ends fail the test instead of hanging
  // it.
  while (h.scene().name() != "Next" && shownFor < 100.0f) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the build runs on a thread
    h.frames(1, dt);
    shownFor += dt;
    // The scene is checked again after the frame, so 90% counts only while the old scene is still
    // active.
    if (h.scene().name() != "Next" && screen->percentLoadedText->text == "90%") {
      sawNinety = true;
    }
  }
  EXPECT_EQ(h.scene().name(), "Next");
  EXPECT_TRUE(sawNinety);
  // shownFor adds up steps of 0.1, which float cannot hold exactly, hence the small allowance.
  EXPECT_GE(shownFor, LoadingScreen::MIN_TIME_TO_SHOW - 1e-4f);
  h.frames(1, dt);
  EXPECT_EQ(screen->percentLoadedText->text, "100%");
  EXPECT_TRUE(screen->didTriggerFadeOutAnimation);
  EXPECT_FLOAT_EQ(screen->barFillRectTransform->localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(screen->barFillRectTransform->localScale().y, 0.5f);
}

TEST_F(LoadingScreenTest, SetProgressRoundsUpAndScalesTheFill) {
  const struct {
    float p;
    const char* text;
  } cases[] = {{0.0f, "0%"},   {0.9f, "90%"},  {0.901f, "91%"}, {0.3f, "30%"},
               {0.001f, "1%"}, {1.0f, "100%"}, {0.57f, "57%"}};
  for (const auto& c : cases) {
    // Any started percent counts as a whole one: 0.901 gives 90.1 and shows 91%. Float noise must
    // not: 0.3f is stored slightly above 0.3, and rounding its 30.0000012 straight up would show
    // 31%. The fill takes the fraction itself, without rounding.
    screen->SetProgress(c.p);
    EXPECT_EQ(screen->percentLoadedText->text, c.text) << c.p;
    EXPECT_FLOAT_EQ(screen->barFillRectTransform->localScale().x, c.p);
    EXPECT_FLOAT_EQ(screen->barFillRectTransform->localScale().z, 2.0f);
  }
}

TEST_F(LoadingScreenTest, UnknownSceneShowsNothing) {
  auto& transitioner = h.scene().createObject("T").addComponent<SceneTransitioner>();
  // The name is refused before the screen is touched, so it stays hidden and free for the next
  // load.
  transitioner.Transition("Nowhere");
  EXPECT_FALSE(screen->isLoading);
  EXPECT_FALSE(screen->gameObject().activeSelf());
}

}  // namespace
