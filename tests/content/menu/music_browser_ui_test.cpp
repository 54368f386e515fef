#include "content/menu/music_browser_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "engine/audio/tag_reader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_events.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

// The whole road through the browser by its controls, as a player goes it.
TEST(MusicBrowserUi, LevelButtonToHardModeThroughTheControls) {
  HeadlessGame h;
  TempDir dir;
  std::ofstream(dir.file("Night.mp3")) << "x";
  h.engine().prefs().setString("Folder", dir.path().string());
  auto reader = std::make_unique<engine::HeadlessTagReader>();
  reader->set(dir.file("Night.mp3"), engine::TagInfo{true, "Drive", "Neon", {"Kai"}});
  h.engine().services().set<engine::TagReader>(std::move(reader));
  h.engine().scenes().registerScene("Level3", [](engine::Scene& s) { s.createObject("run"); });

  engine::UiBuilder ui(h.scene());
  engine::Canvas& canvas = ui.canvas("MenuCanvas");
  content::MusicBrowserUi built = content::buildMusicBrowser(h.scene(), canvas.gameObject());
  ASSERT_NE(built.browser, nullptr);
  for (int i = 0; i < 5000 && (built.scanner->Media.empty() || built.browser->readingTags()); ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  h.frames(30);
  engine::UiEvents events(h.engine());
  EXPECT_FALSE(events.isShown("Ventana"));
  built.browser->ShowOptionsMusic(2);  // what the third level button does
  h.frames(30);
  EXPECT_TRUE(events.isShown("Ventana"));
  EXPECT_EQ(events.labelText("PanelText"),
            "Choose from internal storage or play with the default music?");
  ASSERT_TRUE(events.click("FoldersMusic"));
  h.frames(30);
  EXPECT_TRUE(events.isShown("AllMusicPanel"));
  EXPECT_EQ(events.labelText("DefaultFolder"), "Scan songs in:\n" + dir.path().string());
  ASSERT_TRUE(events.setInputText("Search", "DRIVE"));
  ASSERT_TRUE(events.setToggle("kai - drive (neon)", true));
  EXPECT_EQ(MusicListManger::nClip, 0);
  ASSERT_TRUE(events.click("UseTrack"));
  h.frames(30);
  EXPECT_EQ(h.engine().prefs().getString("TToUse"), "file:///" + dir.file("Night.mp3"));
  EXPECT_EQ(h.engine().prefs().getString("TToUseName"), "Kai - Drive (Neon)");
  EXPECT_TRUE(events.isShown("Hard"));
  EXPECT_FALSE(events.isShown("FoldersMusic"));
  ASSERT_TRUE(events.click("Hard"));
  // Through the loading overlay: the level appears once it has loaded and the overlay shown.
  for (int i = 0; i < 2000 && h.engine().activeScene().name() != "Level3"; ++i) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    h.frames(1);
  }
  EXPECT_EQ(h.engine().prefs().getInt("D"), 1);
  EXPECT_EQ(h.engine().activeScene().name(), "Level3");
}

}  // namespace
