#include "content/menu/main_menu_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "content/scene_registry.h"
#include "engine/engine.h"
#include "engine/ui/ui_events.h"
#include "progression/save_load.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

// The menu as the game builds it, with a save file in a temporary folder and no music to scan.
class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h.engine().notices()});
    h.engine().prefs().setString("Folder", dir.path().string());
    content::registerScenes(h.engine().scenes());
  }
  void open() {
    ASSERT_TRUE(h.engine().scenes().activateNow(content::kMainMenuScene));
    h.frames(30);
  }

  TempDir dir;
  HeadlessGame h;
};

TEST_F(MainMenuTest, LevelChoiceShowsFiveEntriesWithStarsPricesAndTheBalance) {
  SaveLoad::overallCubesQ = 1234;
  SaveLoad::unlockedLevels = std::vector<int32_t>{1, 0, 0, 1, 0};
  SaveLoad::SaveFile();
  h.engine().prefs().setInt("Level1", 5000);
  open();
  engine::UiEvents ui(h.engine());
  EXPECT_EQ(ui.labelText("Balance"), "000001234");
  EXPECT_FALSE(ui.isShown("Level1Play"));  // the home screen first
  ASSERT_TRUE(ui.click("PlayButton"));
  h.frames(2);
  const struct {
    int level;
    bool open;
    const char* price;
  } entries[] = {{1, true, ""},
                 {2, false, "<size=70>□</size><size=40>x</size>1000"},
                 {3, false, "<size=70>□</size><size=40>x</size>1500"},
                 {4, true, ""},
                 {5, false, "<size=70>□</size><size=40>x</size>2500"}};
  for (const auto& e : entries) {
    const std::string n = std::to_string(e.level);
    EXPECT_EQ(ui.isShown("Level" + n + "Play"), e.open) << n;
    EXPECT_EQ(ui.isShown("Level" + n + "Unlock"), !e.open) << n;
    if (!e.open) {
      EXPECT_EQ(ui.labelText("Level" + n + "Price"), e.price) << n;
    }
    EXPECT_EQ(ui.labelText("Level" + n + "Stars"), e.level == 1 ? "★★★★★" : "✩✩✩✩✩") << n;
  }
  // The unlock control of a slot the balance cannot cover explains why.
  ASSERT_TRUE(ui.click("Level3Unlock"));
  h.frames(20);
  EXPECT_TRUE(ui.isShown("PanelButtonOk"));
  EXPECT_EQ(ui.labelText("PanelText"), "You dont have enough Cubes.");
  ASSERT_TRUE(ui.click("PanelButtonOk"));
  h.frames(20);
  EXPECT_FALSE(ui.isShown("PanelText"));
  // A playable level's control asks where the music comes from.
  ASSERT_TRUE(ui.click("Level4Play"));
  h.frames(20);
  EXPECT_TRUE(ui.isShown("FoldersMusic"));
  EXPECT_TRUE(ui.isShown("DefaultMusic"));
}

TEST_F(MainMenuTest, ProblemsWaitingForThePlayerAreShownInThePanel) {
  h.engine().notices().post({"prefs-unreadable", "Settings could not be read.", "No se pudo."});
  h.engine().notices().post({"save-unreadable", "Save file damaged.", "Partida dañada."});
  open();
  engine::UiEvents ui(h.engine());
  EXPECT_EQ(ui.labelText("PanelText"), "Settings could not be read.\n\nSave file damaged.");
  EXPECT_TRUE(ui.isShown("PanelButtonOk"));
  EXPECT_TRUE(h.engine().notices().pending().empty());
  ASSERT_TRUE(ui.click("PanelButtonOk"));
  h.frames(20);
  EXPECT_FALSE(ui.isShown("PanelText"));
}

TEST_F(MainMenuTest, CreditsNameTheBuiltInTracks) {
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("CreditsButton"));
  h.frames(2);
  const std::string credits = ui.labelText("PanelText").value_or("");
  EXPECT_EQ(credits.rfind("Credits:\n", 0), 0u);
  EXPECT_NE(credits.find("\nMusic:\n"), std::string::npos);
  EXPECT_NE(credits.find("Ring Runner"), std::string::npos);
  EXPECT_NE(credits.find("Torus Nova"), std::string::npos);
}

TEST_F(MainMenuTest, QuitEndsTheGame) {
  open();
  engine::UiEvents ui(h.engine());
  ASSERT_TRUE(ui.click("QuitButton"));
  EXPECT_TRUE(h.engine().quitRequested());
}

}  // namespace
