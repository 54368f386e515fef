#include "content/scene_registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/menu/main_menu_scene.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/pref_store.h"
#include "progression/save_load.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

// The game as main() sets it up, with its files in a temporary folder.
struct Game {
  explicit Game(const TempDir& dir) : h(std::make_unique<HeadlessGame>(3, dir.file("prefs.json"))) {
    SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h->engine().notices()});
    h->engine().prefs().setString("Folder", dir.path().string());  // nothing to scan
    engine::PhysicsWorld::install(h->engine());
    engine::HeadlessAudioBackend::install(h->engine());
    content::registerScenes(h->engine().scenes());
  }
  std::unique_ptr<HeadlessGame> h;
};

std::string storedLanguage(const TempDir& dir) {
  engine::PrefStore reread;
  reread.open(dir.file("prefs.json"));
  return reread.getString("Language", "(none)");
}

// The player quits (the window closes, --frames runs out) while the start scene's overlay
// builds the menu: the game ends cleanly and the language the first launch chose is stored.
TEST(QuitWhileLoading, AtEachOfTheFirstFramesOfTheStartSceneTheChoiceIsStored) {
  for (int frames = 1; frames <= 4; ++frames) {
    TempDir dir;
    {
      Game game(dir);
      ASSERT_TRUE(game.h->engine().scenes().activateNow(content::kStartScene));
      game.h->frames(frames);
      game.h.reset();
    }
    EXPECT_EQ(storedLanguage(dir), "English") << frames << " frames";
  }
}

// Whatever scene is on its way when the game ends, the build runs out before the engine goes.
TEST(QuitWhileLoading, DuringTheBackgroundBuildOfEveryScene) {
  std::vector<std::string> names;
  {
    TempDir dir;
    names = Game(dir).h->engine().scenes().names();
  }
  ASSERT_GT(names.size(), 5u);
  for (const std::string& name : names) {
    for (int frames = 0; frames <= 1; ++frames) {
      TempDir dir;
      Game game(dir);
      game.h->engine().prefs().setInt("Level1", 1234);  // stored late: written at the end
      ASSERT_TRUE(game.h->engine().scenes().loadSceneAsync(name)) << name;
      game.h->frames(frames);
      game.h.reset();
      engine::PrefStore reread;
      reread.open(dir.file("prefs.json"));
      EXPECT_EQ(reread.getInt("Level1"), 1234) << name << ", " << frames << " frames";
    }
  }
}

}  // namespace
