/*
 * Runs a headless engine frame by frame and checks how scenes are registered, built and swapped
 * in. A test registers a builder under a name, asks for the scene, then advances the engine,
 * because an asynchronous load builds on another thread and becomes the active scene only in a
 * frame. The builders report back through captured variables. Polling loops pair a frame with a
 * short sleep and give up after 1000 rounds. The last test covers fixed steps instead.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/hook_list.h"
#include "engine/pref_store.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

// Counts the awake calls of all its instances in one static, so a test that reads the count sets
// it to 0 first.
struct Marker : engine::Component {
  static inline int awakes = 0;
  void awake() override { ++awakes; }
};

// The builder waits for release, so the test decides when it ends: progress stays 0 while it runs,
// stops at 0.9 when it is finished but not allowed in, and reaches 1 with the swap.
TEST(SceneManager, BackgroundLoadHoldsActivationAtNinetyPercent) {
  HeadlessEngine h;
  std::atomic<bool> release{false};
  h.engine().scenes().registerScene("Level1", [&release](engine::Scene& s) {
    while (!release) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    s.createObject("vehicle").addComponent<Marker>();
  });
  Marker::awakes = 0;
  auto load = h.engine().scenes().loadSceneAsync("Level1");
  ASSERT_TRUE(load);
  // Set while the builder is still blocked, so no frame can swap the scene in before the flag is
  // seen.
  load->allowSceneActivation = false;
  h.frames(3);  // the frame loop goes on while the scene builds
  EXPECT_EQ(load->progress(), 0.0f);
  release = true;
  for (int i = 0; i < 1000 && load->progress() < 0.9f; ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(load->progress(), 0.9f);
  h.frames(5);
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(h.scene().name(), "Empty");
  EXPECT_EQ(Marker::awakes, 0);  // creation hooks wait for the activation
  load->allowSceneActivation = true;
  h.frames(1);
  EXPECT_TRUE(load->isDone());
  EXPECT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(h.scene().name(), "Level1");
  EXPECT_EQ(Marker::awakes, 1);
  EXPECT_NE(h.scene().find("vehicle"), nullptr);
}

// The game may quit in the first frames of the menu, while the menu still builds on its thread
// and looks up objects (in the kept scene too, through the engine).
TEST(SceneManager, AQuitDuringABackgroundBuildLetsTheBuildFinish) {
  // These are declared before the engine so that they outlive it: the builder and the hook's
  // deleter use them during the teardown.
  std::atomic<bool> tearingDown{false};
  std::atomic<bool> searched{false};
  engine::HookHandle teardownMark;  // outlives the engine: then it does nothing
  auto h = std::make_unique<HeadlessEngine>();
  h->engine().scenes().registerScene("Menu", [&](engine::Scene& s) {
    while (!tearingDown) {
      std::this_thread::yield();
    }
    // Gives the teardown the time to reach the scene manager.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(s.find("kept"), nullptr);
    searched = true;
  });
  // The engine clears its hooks first when it goes; this one's capture says so as it goes.
  auto mark = std::shared_ptr<void>(nullptr, [&tearingDown](void*) { tearingDown = true; });
  // A shared pointer made from null with a deleter still counts its owners, and the deleter runs
  // when the last one goes.
  teardownMark = h->engine().addFrameHook([mark] {});
  // Leaves the hook's capture as the only owner. With this copy alive the flag would stay false
  // through the reset below, while the builder waits for it.
  mark.reset();
  ASSERT_TRUE(h->engine().scenes().loadSceneAsync("Menu"));
  h->frames(1);
  h.reset();
  // The builder sets this after its lookup, so true straight after the reset means the teardown
  // waited for the build.
  EXPECT_TRUE(searched);
}

// An unknown name is refused at the call, with false or a null handle. A builder that throws is
// found out only later, through the handle, and its message ends up in the log.
TEST(SceneManager, UnknownOrFailingScenesAreLoggedAndTheGameStays) {
  HeadlessEngine h;
  h.engine().scenes().registerScene("Broken",
                                    [](engine::Scene&) { throw std::runtime_error("no data"); });
  EXPECT_FALSE(h.engine().scenes().loadScene("Nowhere"));
  EXPECT_EQ(h.engine().scenes().loadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(h.logContains("unknown scene \"Nowhere\""));
  auto load = h.engine().scenes().loadSceneAsync("Broken");
  for (int i = 0; i < 1000 && !load->isDone(); ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(load->failed());
  EXPECT_TRUE(h.logContains("scene \"Broken\" failed to build: no data"));
  EXPECT_EQ(h.scene().name(), "Empty");
}

TEST(SceneManager, LoadSceneSwapsAtTheEndOfTheFrameAndSavesPrefs) {
  testing_support::TempDir dir;
  HeadlessEngine h(1, dir.file("prefs.json"));
  h.engine().scenes().registerScene("MainMenu", [](engine::Scene& s) { s.createObject("menu"); });
  h.engine().prefs().setInt("Tutorial", 1);
  h.scene().createObject("old");
  ASSERT_TRUE(h.engine().scenes().loadScene("MainMenu"));
  EXPECT_EQ(h.scene().name(), "Empty");
  h.frames(1);
  EXPECT_EQ(h.scene().name(), "MainMenu");
  EXPECT_EQ(h.scene().find("old"), nullptr);
  // A second store reads the file while the engine still runs, so the value must be on disk before
  // any teardown.
  engine::PrefStore reread;
  reread.open(dir.file("prefs.json"));
  EXPECT_EQ(reread.getInt("Tutorial"), 1);
}

// Set when the engine's teardown has begun: the engine drops its frame hooks first.
struct TeardownSignal {
  std::atomic<bool>& begun;
  ~TeardownSignal() { begun = true; }
};

TEST(SceneManager, QuitDuringABackgroundBuildWaitsForItAndWritesWhatItStored) {
  testing_support::TempDir dir;
  auto h = std::make_unique<HeadlessEngine>(1, dir.file("prefs.json"));
  std::atomic<bool> teardown{false};
  std::atomic<bool> sawScenes{false};
  h->engine().scenes().registerScene("MainMenu", [&](engine::Scene& s) {
    while (!teardown) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // What a menu's build reads of the engine and stores (the first launch's language).
    sawScenes = s.engine().scenes().has("MainMenu");
    s.prefs().setString("Language", "Spanish");
    s.createObject("menu");
  });
  {
    auto signal = std::make_shared<TeardownSignal>(TeardownSignal{teardown});
    const engine::HookHandle hook = h->engine().addFrameHook([signal] {});
    ASSERT_TRUE(h->engine().scenes().loadSceneAsync("MainMenu"));
    h->frames(1);
    signal.reset();  // the hook's copy is the last one
    h.reset();       // quit while the menu builds
  }
  EXPECT_TRUE(sawScenes);
  // The builder stored the language on the loading thread. A fresh store finds it only if it had
  // reached the file by the time the engine was gone.
  engine::PrefStore reread;
  reread.open(dir.file("prefs.json"));
  EXPECT_EQ(reread.getString("Language"), "Spanish");
}

TEST(SceneManager, ABackgroundBuildSeesOnlyItsOwnObjectsUntilItIsActive) {
  HeadlessEngine h;
  h.engine().persistentScene().createObject("Kept").setTag("Analyzer");
  // Each field starts as the opposite of what the test expects, so a builder that never ran fails
  // all three checks.
  struct Seen {
    bool kept = true, keptByTag = true, own = false;
  } seen;
  h.engine().scenes().registerScene("Menu", [&seen](engine::Scene& s) {
    s.createObject("Own");
    seen.kept = s.find("Kept") != nullptr;
    seen.keptByTag = s.findWithTag("Analyzer") != nullptr;
    seen.own = s.find("Own") != nullptr;
  });
  auto load = h.engine().scenes().loadSceneAsync("Menu");
  ASSERT_TRUE(load);
  for (int i = 0; i < 1000 && !load->isDone(); ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(h.scene().name(), "Menu");
  EXPECT_FALSE(seen.kept);
  EXPECT_FALSE(seen.keptByTag);
  EXPECT_TRUE(seen.own);
  // Active, it finds the kept objects again; a scene built on the main thread always does.
  EXPECT_NE(h.scene().find("Kept"), nullptr);
  h.engine().scenes().registerScene(
      "Now", [&seen](engine::Scene& s) { seen.kept = s.find("Kept") != nullptr; });
  // activateNow builds and swaps before it returns, so no frame is needed. The first build left
  // kept false, so true can only come from this one.
  ASSERT_TRUE(h.engine().scenes().activateNow("Now"));
  EXPECT_TRUE(seen.kept);
}

TEST(SceneManager, PreparationRunsOnTheMainThreadBeforeEveryBuild) {
  HeadlessEngine h;
  const std::thread::id mainThread = std::this_thread::get_id();
  std::vector<std::string> steps;
  std::mutex stepsMutex;
  auto note = [&](const std::string& step) {
    const std::lock_guard lock(stepsMutex);
    steps.push_back(step);
  };
  h.engine().scenes().registerScene(
      "Menu",
      [&](engine::Scene& s) {
        note(std::string("build ") + (s.engine().prefs().hasKey("Language") ? "after" : "before"));
      },
      [&](engine::Engine& e) {
        note(std::this_thread::get_id() == mainThread ? "prepare on main" : "prepare elsewhere");
        e.prefs().setString("Language", "Spanish");
      });
  auto load = h.engine().scenes().loadSceneAsync("Menu");
  ASSERT_TRUE(load);
  {
    // Before loadSceneAsync returns, not at some later frame.
    const std::lock_guard lock(stepsMutex);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front(), "prepare on main");
  }
  for (int i = 0; i < 1000 && !load->isDone(); ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Without this the key from the first preparation would still be there, and the second build
  // would say "after" even if nothing had prepared it.
  h.engine().prefs().deleteKey("Language");
  ASSERT_TRUE(h.engine().scenes().activateNow("Menu"));
  const std::vector<std::string> expected{"prepare on main", "build after", "prepare on main",
                                          "build after"};
  EXPECT_EQ(steps, expected);
}

TEST(SceneManager, AFailedPreparationIsLoggedAndTheSceneStillBuilds) {
  HeadlessEngine h;
  h.engine().scenes().registerScene(
      "Menu", [](engine::Scene& s) { s.createObject("menu"); },
      [](engine::Engine&) { throw std::runtime_error("no language"); });
  ASSERT_TRUE(h.engine().scenes().activateNow("Menu"));
  EXPECT_NE(h.scene().find("menu"), nullptr);
  EXPECT_TRUE(h.logContains("scene \"Menu\" failed to prepare: no language"));
}

TEST(FixedStep, RunsEveryFiftiethOfASecondWithCappedCatchUp) {
  HeadlessEngine h;
  int steps = 0;
  const engine::HookHandle hook = h.engine().addFixedStepHook([&steps](float dt) {
    EXPECT_FLOAT_EQ(dt, 0.02f);
    ++steps;
  });
  // 50 frames of 0.02 s make one second, thus 50 steps; one more or less is allowed since the
  // summed float time can fall just short of a step.
  h.frames(50, 0.02f);
  EXPECT_NEAR(steps, 50, 1);
  steps = 0;
  h.frames(1, 5.0f);  // a stall: the frame is clamped to 0.1 s and catch-up is capped
  EXPECT_LE(steps, engine::Time::kMaxFixedStepsPerFrame);
  EXPECT_FLOAT_EQ(h.engine().time().deltaTime, engine::Time::kMaxDelta);
}

}  // namespace
