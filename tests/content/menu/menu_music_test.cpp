#include "content/menu/menu_music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "content/music/menu_loop.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "menu/loading_overlay.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

struct MenuMusicTest : ::testing::Test {
  TempDir dir;
  HeadlessGame h;
  engine::HeadlessAudioBackend& audio = engine::HeadlessAudioBackend::install(h.engine());
  engine::AudioSource* source = nullptr;

  // A menu stand-in with the loop, active; "Next" is an empty scene to leave for.
  void open() {
    const std::string cache = dir.file("music/menu_loop.wav");
    h.engine().scenes().registerScene("Menu", [this, cache](engine::Scene& s) {
      s.beginBuild();
      auto& o = s.createObject("MenuMusic");
      auto& music = o.addComponent<content::MenuMusic>();
      source = &o.addComponent<engine::AudioSource>();
      music.source = source;
      music.cachePath = cache;
      s.endBuild();
    });
    h.engine().scenes().registerScene("Next", [](engine::Scene&) {});
    ASSERT_TRUE(h.engine().scenes().activateNow("Menu"));
  }
  // Frames until the loop is composed (real time: it composes on a thread of its own).
  void untilLoaded() {
    h.frames(1);  // started: the clip is there
    ASSERT_NE(source->clip(), nullptr);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!source->clip()->isLoaded() && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      h.frames(1);
    }
    ASSERT_TRUE(source->clip()->isLoaded());
  }
  engine::GameObject* kept() { return h.engine().persistentScene().find("MenuMusic"); }
};

// The loop plays on the Music volume, looping, rising from silence once composed, and is kept
// in the cache file.
TEST_F(MenuMusicTest, FadesInOnceComposedAndKeepsTheLoop) {
  open();
  ASSERT_NE(source, nullptr);
  h.frames(1);  // started
  EXPECT_EQ(source->bus(), engine::AudioBus::Music);
  EXPECT_TRUE(source->loop());
  EXPECT_EQ(source->volume(), 0.0f);
  untilLoaded();
  EXPECT_TRUE(source->isPlaying());
  h.frames(30);
  const float rising = source->volume();
  EXPECT_GT(rising, 0.0f);
  EXPECT_LT(rising, 1.0f) << "the fade-in takes about 1.5 s";
  h.frames(90);
  EXPECT_EQ(source->volume(), 1.0f);
  EXPECT_EQ(source->clip()->samples(), content::menuLoopFrameCount(44100));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("music/menu_loop.wav")));
}

// A cache file that does not hold the loop (cut short by a crash) is composed again.
TEST_F(MenuMusicTest, ADamagedCacheIsComposedAgain) {
  std::filesystem::create_directories(dir.file("music"));
  std::ofstream(dir.file("music/menu_loop.wav")) << "RIFF not a loop";
  engine::AudioClip clip("loop");
  content::MenuMusic::loadLoop(clip, dir.file("music/menu_loop.wav"), h.engine().log());
  ASSERT_TRUE(clip.isLoaded());
  EXPECT_EQ(clip.samples(), content::menuLoopFrameCount(44100));
  EXPECT_GT(std::filesystem::file_size(dir.file("music/menu_loop.wav")), 1000000u);
  engine::AudioClip again("loop");
  content::MenuMusic::loadLoop(again, dir.file("music/menu_loop.wav"), h.engine().log());
  EXPECT_EQ(again.samples(), clip.samples());
}

// Loading another scene through the overlay: the loop fades out through the loading screen
// into the new scene and then goes.
TEST_F(MenuMusicTest, FadesOutIntoTheNextScene) {
  open();
  untilLoaded();
  h.frames(120);
  ASSERT_EQ(source->volume(), 1.0f);
  ASSERT_NE(LoadingOverlay::LoadScene(h.engine(), "Next"), nullptr);
  h.frames(12);
  ASSERT_NE(kept(), nullptr);
  EXPECT_LT(source->volume(), 1.0f);
  EXPECT_GT(source->volume(), 0.0f);
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (h.engine().activeScene().name() != "Next" && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    h.frames(1);
  }
  ASSERT_EQ(h.engine().activeScene().name(), "Next");
  h.frames(90);
  EXPECT_EQ(kept(), nullptr) << "the loop is gone once faded out";
}

}  // namespace
