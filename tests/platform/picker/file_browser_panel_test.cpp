/*
 * Drives a file and folder picker over a real directory tree on a headless engine. The fixture
 * builds the tree and sets the filters; the tests then open the dialog, move through it with taps
 * and up(), and end it by choosing or cancelling. The outcome is read from the panel's Success and
 * Result. One test clicks the on-screen controls by name instead of calling the panel's methods.
 */
#include "platform/picker/file_browser_panel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/ui_events.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessEngine;
using testing_support::TempDir;

// A folder gets a trailing slash, so one list of strings checks the order and the kind of the
// entries together.
std::vector<std::string> shown(const platform::FileBrowserPanel& p) {
  std::vector<std::string> out;
  for (const auto& e : p.entries()) {
    out.push_back(e.name + (e.folder ? "/" : ""));
  }
  return out;
}

struct Picker : ::testing::Test {
  HeadlessEngine h;
  TempDir dir;
  // Declared after the engine it is built on, so it is destroyed before that engine.
  platform::FileBrowserPanel picker{h.engine(), ""};
  void SetUp() override {
    fs::create_directories(dir.path() / "Albums" / "One");
    fs::create_directories(dir.path() / ".hidden");
    for (const char* f :
         {"b.mp3", "A.OGG", "c.wav", "d.flac", "e.txt", "f.zip", "Albums/One/g.mp3"}) {
      std::ofstream(dir.path() / f) << "x";
    }
    ::mkfifo((dir.path() / "pipe.mp3").c_str(), 0644);
    // pipe.mp3 and loop.mp3 carry an extension the filter accepts, so their names alone cannot
    // keep them out. loop.mp3 points at itself and cannot be resolved, while self resolves to a
    // directory and is expected among the folders.
    fs::create_symlink("loop.mp3", dir.path() / "loop.mp3");
    fs::create_directory_symlink(".", dir.path() / "self");
    // The extensions are lower case, yet A.OGG is expected in the listing, so matching has to
    // ignore case.
    picker.setFilters(false, {{"Music", {".ogg", ".mp3", ".wav"}}});
    picker.setExcludedExtensions({".lnk", ".tmp", ".zip", ".rar", ".exe", ".apk", ".flac"});
  }
};

TEST_F(Picker, ListsFoldersThenTheFilesTheFiltersLetThroughAndNeverSpecialFiles) {
  ASSERT_TRUE(picker.showLoadDialog(engine::PickerMode::Files, dir.path().string(),
                                    "<< Load File >>", "Load"));
  EXPECT_TRUE(picker.isShown());
  EXPECT_EQ(shown(picker),
            (std::vector<std::string>{"Albums/", "self/", "A.OGG", "b.mp3", "c.wav"}));
  // Opening a dialog that is already open is refused and must leave the current listing alone,
  // because the taps below still start from it.
  EXPECT_FALSE(picker.showLoadDialog(engine::PickerMode::Files, "", "again", "Load"));
  picker.tap("Albums");
  picker.tap("One");
  EXPECT_EQ(shown(picker), (std::vector<std::string>{"g.mp3"}));
  picker.up();
  picker.up();
  EXPECT_EQ(fs::path(picker.folder()).lexically_normal(), dir.path().lexically_normal());
  picker.tap("b.mp3");  // without single-tap mode a tap only selects
  EXPECT_TRUE(picker.isShown());
  picker.load();
  EXPECT_FALSE(picker.isShown());
  EXPECT_TRUE(picker.Success);
  EXPECT_EQ(picker.Result, (dir.path() / "b.mp3").string());
}

TEST_F(Picker, SingleTapChoosesAFileAndCancelReportsNoSuccess) {
  picker.setSingleClickMode(true);
  picker.showLoadDialog(engine::PickerMode::Files, dir.path().string(), "t", "Load");
  picker.tap("c.wav");
  EXPECT_FALSE(picker.isShown());
  EXPECT_TRUE(picker.Success);
  EXPECT_EQ(picker.Result, (dir.path() / "c.wav").string());
  picker.showLoadDialog(engine::PickerMode::Files, dir.path().string(), "t", "Load");
  // Reopening has to clear the success of the previous choice, or the cancel below would seem to
  // have chosen c.wav.
  EXPECT_FALSE(picker.Success);
  picker.cancel();
  EXPECT_FALSE(picker.isShown());
  EXPECT_FALSE(picker.Success);
  EXPECT_TRUE(picker.Result.empty());
}

TEST_F(Picker, FolderModeListsFoldersAndLoadsTheFolderShown) {
  picker.showLoadDialog(engine::PickerMode::Folders, dir.path().string(), "<< Load From Folder >>",
                        "Load");
  EXPECT_EQ(shown(picker), (std::vector<std::string>{"Albums/", "self/"}));
  picker.tap("Albums");
  picker.load();
  EXPECT_TRUE(picker.Success);
  // The tap entered Albums, so load() returns the folder being shown and needs no selected entry.
  EXPECT_EQ(picker.Result, (dir.path() / "Albums").string());
}

TEST_F(Picker, TheControlsWorkThroughThePanel) {
  picker.setSingleClickMode(true);
  picker.showLoadDialog(engine::PickerMode::Files, dir.path().string(), "<< Load File >>", "Load");
  h.frames(1);
  engine::UiEvents events(h.engine());
  EXPECT_EQ(events.labelText("PickerTitle"), "<< Load File >>");
  EXPECT_EQ(events.labelText("PickerLoad"), "Load");
  ASSERT_TRUE(events.click("Entry Albums"));
  h.frames(1);
  ASSERT_TRUE(events.click("Entry One"));
  h.frames(1);
  ASSERT_TRUE(events.click("Entry g.mp3"));
  h.frames(1);
  EXPECT_TRUE(picker.Success);
  EXPECT_EQ(picker.Result, (dir.path() / "Albums" / "One" / "g.mp3").string());
  EXPECT_FALSE(events.isShown("PickerPanel"));
}

TEST_F(Picker, AFolderThatCannotBeListedShowsNothingAndIsLogged) {
  picker.showLoadDialog(engine::PickerMode::Files, (dir.path() / "missing").string(), "t", "Load");
  EXPECT_TRUE(picker.entries().empty());
  EXPECT_TRUE(h.logContains("cannot list"));
  // The parent of the missing folder is the fixture's tree, so going up recovers from the failed
  // listing.
  picker.up();
  EXPECT_FALSE(picker.entries().empty());
}

}  // namespace
