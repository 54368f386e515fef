#include "content/levels/run_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "content/scene_registry.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_tree.h"
#include "progression/save_load.h"
#include "support/headless_game.h"
#include "tunnel/avatar.h"
#include "tunnel/player.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

enum class Stop { Pause, GameOver, Completed };

// Level1 as the game builds it, with the save file in a temporary folder; the main menu beside
// it (no music to scan) for the way back.
class RunUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HeadlessAudioBackend::install(h.engine());
    SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h.engine().notices()});
    h.engine().prefs().setString("Folder", dir.path().string());
    h.engine().prefs().setInt("FlashNoticeShown", 1);
    content::registerScenes(h.engine().scenes());
  }
  void play(const std::string& language, int difficulty = 0) {
    h.engine().prefs().setString("Language", language);
    h.engine().prefs().setInt("D", difficulty);
    ASSERT_TRUE(h.engine().scenes().activateNow("Level1"));
    h.frames(2);
    findRun();
  }
  void findRun() {
    player = h.scene().findObjectOfType<Player>();
    avatar = h.scene().findObjectOfType<Avatar>();
  }
  void stop(Stop how) {
    switch (how) {
      case Stop::Pause:
        player->Pause();
        break;
      case Stop::GameOver:  // as the crash countdown ends it
        player->playerDieStart(0);
        avatar->UpdateText();
        player->Die();
        break;
      case Stop::Completed:
        player->LevelComplete();
        break;
    }
    h.frames(1);
  }
  // Frames of 1/60 s, letting the loading thread work, until done() or 20 s of frames.
  bool framesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1200 && !done(); ++i) {
      h.frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
  int logCount(const std::string& fragment) const {
    int n = 0;
    for (const std::string& line : h.logLines()) {
      n += line.find(fragment) != std::string::npos ? 1 : 0;
    }
    return n;
  }
  engine::UiRect rectOf(const std::string& name) {
    engine::GameObject* o = h.scene().find(name);
    auto node = o != nullptr ? engine::UiTree::nodeOf(*o, {1280, 720}) : std::nullopt;
    EXPECT_TRUE(node.has_value()) << name;
    return node ? node->rect : engine::UiRect{};
  }

  TempDir dir;
  HeadlessGame h{7};
  Player* player = nullptr;
  Avatar* avatar = nullptr;
};

bool inside(const engine::UiRect& inner, const engine::UiRect& outer) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.xMax() <= outer.xMax() &&
         inner.yMax() <= outer.yMax();
}

bool overlap(const engine::UiRect& a, const engine::UiRect& b) {
  const engine::UiRect i = a.intersect(b);
  return i.width > 0.0f && i.height > 0.0f;
}

// Every stop of the run shows the menu, continue and retry controls in the player's language,
// side by side inside the panel and clear of its texts.
TEST_F(RunUiTest, PauseAndEndPanelsOfferMenuContinueAndRetryInsideThePanel) {
  const struct {
    const char* language;
    const char* menu;
    const char* go;
    const char* retry;
  } languages[] = {{"English", "MENU", "CONTINUE", "RETRY"},
                   {"Spanish", "MENÚ", "CONTINUAR", "REINTENTAR"}};
  const std::vector<std::string> buttons = {"MenuButton", "ContinueButton", "RetryButton"};
  for (const auto& l : languages) {
    for (const Stop how : {Stop::Pause, Stop::GameOver, Stop::Completed}) {
      SCOPED_TRACE(std::string(l.language) + " stop " + std::to_string(static_cast<int>(how)));
      h.engine().prefs().setInt("Level1", 0);
      play(l.language);
      Player::distanceTraveled = 50.0f;  // beats the best of 0: the new-best line shows too
      stop(how);
      engine::UiEvents ui(h.engine());
      ASSERT_TRUE(ui.isShown("GameOver"));
      EXPECT_EQ(ui.visibleLabelText("MenuButton"), l.menu);
      EXPECT_EQ(ui.visibleLabelText("ContinueButton"), l.go);
      EXPECT_EQ(ui.visibleLabelText("RetryButton"), l.retry);
      const engine::UiRect panel = rectOf("GameOver");
      std::vector<std::string> texts = {"Banner", "Score", "BestScore", "NewBest"};
      if (how == Stop::Completed) {
        texts.push_back("StatsFinal");
      }
      for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_TRUE(ui.isShown(buttons[i])) << buttons[i];
        EXPECT_TRUE(ui.isInteractable(buttons[i])) << buttons[i];
        const engine::UiRect r = rectOf(buttons[i]);
        EXPECT_TRUE(inside(r, panel)) << buttons[i];
        for (size_t j = i + 1; j < buttons.size(); ++j) {
          EXPECT_FALSE(overlap(r, rectOf(buttons[j]))) << buttons[i] << " " << buttons[j];
        }
        for (const std::string& t : texts) {
          EXPECT_FALSE(overlap(r, rectOf(t))) << buttons[i] << " " << t;
        }
      }
      for (const std::string& t : texts) {
        EXPECT_TRUE(inside(rectOf(t), panel)) << t;
      }
      // The new-best line under the best distance, clear of both distance lines and the result.
      for (const char* other : {"Score", "BestScore", "StatsFinal"}) {
        EXPECT_FALSE(overlap(rectOf("NewBest"), rectOf(other))) << other;
      }
    }
  }
}

// Keyboard and gamepad: the panel's focus starts on continue (Enter resumes a pause, opens
// the offer after a game over) and moves to the other two controls.
TEST_F(RunUiTest, ThePanelsFocusStartsOnContinue) {
  for (const Stop how : {Stop::Pause, Stop::GameOver}) {
    SCOPED_TRACE(static_cast<int>(how));
    play("English", 1);
    stop(how);
    h.frames(1);
    engine::UiEvents ui(h.engine());
    EXPECT_EQ(ui.focusedName(), "ContinueButton");
    ASSERT_TRUE(ui.moveFocus(engine::NavDirection::Left));
    EXPECT_EQ(ui.focusedName(), "MenuButton");
    ASSERT_TRUE(ui.moveFocus(engine::NavDirection::Right));
    ASSERT_TRUE(ui.moveFocus(engine::NavDirection::Right));
    EXPECT_EQ(ui.focusedName(), "RetryButton");
    ASSERT_TRUE(ui.moveFocus(engine::NavDirection::Left));
    ASSERT_TRUE(ui.submit());
    h.frames(1);
    if (how == Stop::Pause) {
      EXPECT_FALSE(ui.isShown("GameOver"));
      EXPECT_TRUE(player->Contador->enabled());  // 3-2-1
    } else {
      EXPECT_TRUE(ui.isShown("CanvasAd"));
    }
  }
}

// The menu control from the pause panel and from GAME OVER: the run's cubes reach the wallet
// once (the main menu shows them), the best is stored, and the main menu is what comes.
TEST_F(RunUiTest, MenuLeavesForTheMainMenuWithTheRunPaidOnce) {
  for (const Stop how : {Stop::Pause, Stop::GameOver}) {
    SCOPED_TRACE(static_cast<int>(how));
    SaveLoad::overallCubesQ = 100;
    SaveLoad::SaveFile();
    h.engine().prefs().setInt("Level1", 30);
    play("English", 1);
    avatar->points = 9;
    Player::distanceTraveled = 40.5f;
    stop(how);
    engine::UiEvents ui(h.engine());
    ASSERT_TRUE(ui.click("MenuButton"));
    ui.click("MenuButton");  // pressed again while the overlay comes up
    ui.click("RetryButton");
    ASSERT_TRUE(framesUntil([&] { return h.scene().name() == "MainMenu"; }));
    h.frames(30);
    EXPECT_EQ(ui.labelText("Balance"), "000000109");
    SaveLoad::overallCubesQ = 0;
    SaveLoad::LoadFile();
    EXPECT_EQ(SaveLoad::overallCubesQ, 109);
    EXPECT_EQ(h.engine().prefs().getInt("Level1"), 40);
  }
}

// Retry from the pause panel: Level1 is built anew and plays the same stored track in the same
// difficulty from the start; the cubes of the run left behind are paid.
TEST_F(RunUiTest, RetryReloadsTheLevelWithTheSameTrackAndDifficulty) {
  const std::string wav = dir.file("chosen.wav");
  audio_test::writeFile(wav,
                        audio_test::wav16(audio_test::steady({0.2f, 0.2f}, 44100 * 30), 2, 44100));
  const std::string playing = "playing file:///" + wav + " (30 s)";
  h.engine().prefs().setString("TToUse", "file:///" + wav);
  play("English", 1);
  ASSERT_TRUE(framesUntil([&] { return logCount(playing) == 1; }));
  h.frames(120);
  avatar->points = 5;
  stop(Stop::Pause);
  const float before = Player::distanceTraveled;
  ASSERT_GT(before, 1.0f);
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("RetryButton"));
  ASSERT_TRUE(framesUntil([&] { return logCount(playing) == 2; }));
  EXPECT_EQ(h.scene().name(), "Level1");
  findRun();
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(avatar->dif, 1);
  EXPECT_EQ(avatar->points, 0);
  EXPECT_FALSE(player->dieFinal || player->paused);
  EXPECT_LT(Player::distanceTraveled, before);
  EXPECT_FLOAT_EQ(Player::lengthAS, 30.0f);
  EXPECT_EQ(SaveLoad::overallCubesQ, 5);
}

// The end panel keeps the best from before the run and says when the run beat it.
TEST_F(RunUiTest, TheEndPanelSaysNewBestWhenTheRunBeatsTheBestFromBeforeIt) {
  const struct {
    const char* language;
    int best;
    float distance;
    const char* bestLine;
    const char* newBest;  // null: not shown
  } cases[] = {
      {"English", 0, 311.4f, "\nBest: 0", "NEW BEST!"},
      {"Spanish", 0, 311.4f, "\nMejor: 0", "¡NUEVO RÉCORD!"},
      {"English", 200, 311.0f, "\nBest: 200", "NEW BEST!"},
      {"English", 311, 311.9f, "\nBest: 311", nullptr},  // equal is not beaten
      {"Spanish", 500, 311.0f, "\nMejor: 500", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.best));
    h.engine().prefs().setInt("Level1", c.best);
    play(c.language, 1);
    Player::distanceTraveled = c.distance;
    stop(Stop::GameOver);
    engine::UiEvents ui(h.engine());
    EXPECT_EQ(ui.labelText("BestScore"), c.bestLine);
    EXPECT_EQ(ui.isShown("NewBest"), c.newBest != nullptr);
    if (c.newBest != nullptr) {
      EXPECT_EQ(ui.labelText("NewBest"), c.newBest);
    }
    EXPECT_EQ(h.engine().prefs().getInt("Level1"), std::max(c.best, 311));
  }
}

}  // namespace
