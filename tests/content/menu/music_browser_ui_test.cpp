#include "content/menu/music_browser_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "audio/music_panel.h"
#include "engine/audio/tag_reader.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_events.h"
#include "engine/ui/ui_navigator.h"
#include "engine/ui/ui_tree.h"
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

// A list of thousands of songs in the real browser: keyboard or gamepad focus walks down its
// rows past the bottom of the view, the list scrolls along, and the focus stays on the entry
// it reached while only a few row objects exist.
TEST(MusicBrowserUi, FocusWalksDownALongListAndTheListScrollsAlong) {
  HeadlessGame h;
  TempDir dir;
  h.engine().prefs().setString("Folder", dir.path().string());
  engine::UiBuilder ui(h.scene());
  engine::Canvas& canvas = ui.canvas("MenuCanvas");
  content::MusicBrowserUi built = content::buildMusicBrowser(h.scene(), canvas.gameObject());
  h.frames(2);
  built.scanner->finishScan();
  built.scanner->Media.clear();
  built.scanner->MediaNames.clear();
  for (int i = 0; i < 3000; ++i) {
    built.scanner->Media.push_back("file:////m/" + std::to_string(i) + ".mp3");
    built.scanner->MediaNames.push_back("Song " + std::to_string(i));
  }
  MusicListManger& browser = *built.browser;
  browser.buildView();
  browser.finishTagReads();
  browser.ShowAllMusic();
  h.frames(30);
  engine::UiNavigator& nav = engine::UiNavigator::of(h.engine());
  ASSERT_NE(browser.o[0], nullptr);
  ASSERT_TRUE(nav.focus(h.engine(), browser.o[0]->getComponent<engine::Selectable>()));
  const glm::vec2 screen = h.engine().input().screenSize();
  const auto view = engine::UiTree::nodeOf(browser.scrollRect->gameObject(), screen);
  ASSERT_TRUE(view);
  for (int entry = 1; entry <= 40; ++entry) {
    SCOPED_TRACE(entry);
    ASSERT_TRUE(nav.move(h.engine(), engine::NavDirection::Down));  // what Down ends in
    h.frames(1);
    engine::Selectable* focused = nav.focused(h.engine());
    ASSERT_NE(focused, nullptr);
    EXPECT_EQ(focused->gameObject().getComponent<MusicPanel>()->MusicIndex, entry);
    EXPECT_EQ(&focused->gameObject(), browser.o[static_cast<size_t>(entry)]);
    // The focused row is wholly in view.
    const auto row = engine::UiTree::nodeOf(focused->gameObject(), screen);
    ASSERT_TRUE(row);
    EXPECT_GE(row->rect.y, view->rect.y - 0.1f);
    EXPECT_LE(row->rect.yMax(), view->rect.yMax() + 0.1f);
  }
  EXPECT_GT(browser.scrollRect->contentOffset().y, 30 * 66.0f);
  EXPECT_LE(browser.Content->transform().childCount(), 12u);
  // Back up again.
  for (int entry = 39; entry >= 30; --entry) {
    ASSERT_TRUE(nav.move(h.engine(), engine::NavDirection::Up));
    h.frames(1);
    EXPECT_EQ(nav.focused(h.engine())->gameObject().getComponent<MusicPanel>()->MusicIndex, entry);
  }
  // The wheel takes the focused entry out of view: no row claims the focus for another song.
  browser.scrollRect->scrollBy({0.0f, 66.0f * 500.0f});
  h.frames(1);
  EXPECT_EQ(nav.focused(h.engine()), nullptr);
}

}  // namespace
