#include "audio/ame.h"
#include "audio/music_texts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/log.h"
#include "menu/settings_manager.h"
#include "support/bad_files.h"
#include "support/headless_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::HeadlessGame;
using testing_support::TempDir;

// The content is no audio, yet such files are listed, so the scan goes by name. The parent folders
// come first because ofstream does not create them and would fail without a word.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

struct AmeFixture : ::testing::Test {
  HeadlessGame h;
  TempDir dir;
  AME* ame = nullptr;
  void SetUp() override {
    // No frame runs here, so the component has not started when a test body begins. That leaves a
    // test time to store a folder or swap the services before the start-up scan reads them.
    h.scene().beginBuild();
    ame = &h.scene().createObject("AME").addComponent<AME>();
    h.scene().endBuild();
  }
  std::string root() const { return dir.path().string(); }
  std::string loc(const std::string& rel) const { return "file:///" + root() + "/" + rel; }
  // The lists are complete when this returns; no frame has to run.
  void scan(const std::string& folder) {
    ame->path = folder;
    ame->ScanForMedia();
  }
};

TEST(AmeBetweenStrings, TakesTheTextBetweenTheFirstStartAndTheNextEnd) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
    const char* expected;
  };
  // An empty start matches at the beginning and an empty end means the rest of the text. The end
  // is looked for only after the start: in "a]b[c" the ] at index 1 lies before the [ at index 3,
  // so it does not count and "c" is left.
  const Case cases[] = {
      {"/storage/emulated/0/Android/data/x/files", "/", "Android", "storage/emulated/0/"},
      {"a[b]c[d]", "[", "]", "b"},
      {"a[b]c", "[", "", "b]c"},
      {"abc", "", "c", "ab"},
      {"a]b[c", "[", "]", "c"},  // end only before start: the rest of the text
      {"abc", "x", "c", ""},     // start missing: nothing lies between
      {"/home/p/data", "/", "Android", "home/p/data"},  // end missing: the rest
      {"[]", "[", "]", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AME::BetweenStrings(c.text, c.start, c.end), c.expected)
        << c.text << " " << c.start << " " << c.end;
  }
}

TEST_F(AmeFixture, WalksLevelByLevelWithEachFolderInNameOrder) {
  for (const char* rel : {"b.wav", "a.mp3", "z/b.mp3", "y/c.ogg", "y/deep/d.wav", "z/e/f/g.ogg",
                          "a2/h.mp3", "notes.txt"}) {
    touch(dir.path() / rel);
  }
  scan(root());
  // All files of one depth come before the next depth: a2, y and z each give their own files
  // before y/deep is entered. A walk that finished y first would put d.wav ahead of z/b.mp3.
  const std::vector<std::string> expected = {
      loc("a.mp3"),   loc("b.wav"),        loc("a2/h.mp3"),    loc("y/c.ogg"),
      loc("z/b.mp3"), loc("y/deep/d.wav"), loc("z/e/f/g.ogg"), "NOS"};
  EXPECT_EQ(ame->Media, expected);
  ASSERT_EQ(ame->MediaNames.size(), expected.size());
  EXPECT_EQ(ame->MediaNames[0], "a");
  EXPECT_EQ(ame->MediaNames[3], "c");
  EXPECT_TRUE(ame->Folders.empty());
}

TEST_F(AmeFixture, FirstExtensionWinsAndIsRemovedWherePresent) {
  struct Case {
    const char* file;
    const char* name;  // nullptr: not listed
  };
  // The extension may stand anywhere in the name, in lower case, and only one kind is cut,
  // wherever it occurs: a.mp3.mp3 loses both, x.ogg.mp3 loses .ogg and keeps .mp3. In mid.oggy.wav
  // the .ogg inside .oggy is cut, which leaves midy.wav. A file called just .wav is listed with an
  // empty name.
  const Case cases[] = {
      {"x.ogg.mp3", "x.mp3"},
      {"track.mp3.bak", "track.bak"},
      {"Song.MP3", nullptr},
      {"a.mp3.mp3", "a"},
      {"c.flac", "c"},
      {".wav", ""},
      {"d.opus", "d"},
      {"e.aac", nullptr},
      {"mid.oggy.wav", "midy.wav"},
      {"UPPER.Ogg", nullptr},
  };
  for (const auto& c : cases) {
    touch(dir.path() / c.file);
  }
  scan(root());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    auto it = std::find(ame->Media.begin(), ame->Media.end(), loc(c.file));
    if (c.name == nullptr) {
      EXPECT_EQ(it, ame->Media.end());
    } else {
      ASSERT_NE(it, ame->Media.end());
      EXPECT_EQ(std::count(ame->Media.begin(), ame->Media.end(), loc(c.file)), 1);
      EXPECT_EQ(ame->MediaNames[it - ame->Media.begin()], c.name);
    }
  }
  EXPECT_EQ(ame->Media.size(), ame->MediaNames.size());
  // Seven files are listed, so the marker is last, at index 7, and size() - 2 is index 6, the last
  // real file. ClearName and AudioName must hold that file and not the marker.
  EXPECT_EQ(ame->ClearName, ame->MediaNames[ame->Media.size() - 2]);
  EXPECT_EQ(ame->AudioName, ame->Media[ame->Media.size() - 2]);
}

TEST_F(AmeFixture, OverlappingScansListEachFileOnceAndKeepOneMarkerLast) {
  touch(dir.path() / "top.mp3");
  touch(dir.path() / "sub/inner.ogg");
  // This smaller scan runs first, so inner.ogg keeps its place ahead of top.mp3 although a walk
  // from the root meets top.mp3 first. Later scans add only what is new and move the marker back
  // to the end. The slash at the end of the third path must not make the same file look like
  // another one.
  scan(root() + "/sub");
  scan(root());
  scan(root() + "/sub/");
  const std::vector<std::string> expected = {loc("sub/inner.ogg"), loc("top.mp3"), "NOS"};
  EXPECT_EQ(ame->Media, expected);
  EXPECT_EQ(ame->MediaNames, (std::vector<std::string>{"inner", "top", MusicTexts::kHelp.english}));
}

TEST_F(AmeFixture, ARescanReachingFifteenEntriesDropsTheMarker) {
  for (int i = 0; i < 10; ++i) {
    touch(dir.path() / "a" / ("t" + std::to_string(i) + ".mp3"));
    touch(dir.path() / "b" / ("t" + std::to_string(i) + ".mp3"));
  }
  scan(root() + "/a");
  ASSERT_EQ(ame->Media.size(), 11u);
  EXPECT_EQ(ame->Media.back(), "NOS");
  // The first scan left ten files and the marker. Ten more make twenty, so the old marker has to
  // be taken out and not just left off the end. The names t0 to t9 occur in both folders, so
  // entries are told apart by location and not by display name.
  scan(root() + "/b");
  EXPECT_EQ(ame->Media.size(), 20u);
  EXPECT_EQ(std::count(ame->Media.begin(), ame->Media.end(), "NOS"), 0);
  EXPECT_EQ(ame->MediaNames.size(), 20u);
}

TEST_F(AmeFixture, TheHelpEntryFollowsTheLanguage) {
  SettingsManager::language = "Spanish";
  scan(root());
  ASSERT_EQ(ame->MediaNames, std::vector<std::string>{MusicTexts::kHelp.spanish});
  SettingsManager::language = "English";
  // Changes the name of the help entry without a new scan. Media needs no change, as its marker is
  // the same in each language.
  ame->refreshHelpText();
  EXPECT_EQ(ame->MediaNames, std::vector<std::string>{MusicTexts::kHelp.english});
  EXPECT_EQ(ame->Media, std::vector<std::string>{"NOS"});
}

TEST_F(AmeFixture, EveryScanTellsTheFolderItWalksWhenItBegins) {
  std::vector<std::string> told;
  ame->onScanStarted.addListener([&] { told.push_back(ame->Storage); });
  touch(dir.path() / "sub/a.mp3");
  // Listeners are told the folder with sub/../sub already reduced to sub. They are told of the
  // empty path at the end as well, so three scans give three entries.
  scan(root() + "/sub/../sub");
  ame->path = root();
  ame->beginScan();
  ame->finishScan();
  ame->path = "";
  ame->beginScan();
  EXPECT_EQ(told, (std::vector<std::string>{root() + "/sub", root(), ""}));
}

TEST_F(AmeFixture, HelpEntryBelowFifteenEntriesInBothLanguages) {
  struct Case {
    int files;
    const char* language;
    bool marker;
  };
  // Fourteen files is the highest count that still gets the help entry and fifteen the first
  // without it. French has no text of its own here and gets the English one.
  const Case cases[] = {{0, "English", true},  {14, "English", true},  {15, "English", false},
                        {14, "Spanish", true}, {15, "Spanish", false}, {0, "Spanish", true},
                        {13, "French", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.files) + " " + c.language);
    TempDir folder;
    for (int i = 0; i < c.files; ++i) {
      touch(folder.path() / ("t" + std::to_string(i) + ".mp3"));
    }
    SettingsManager::language = c.language;
    // Without clearing, the files of earlier rows would stay in the lists and the counts would add
    // up.
    ame->Media.clear();
    ame->MediaNames.clear();
    scan(folder.path().string());
    ASSERT_EQ(ame->Media.size(), static_cast<size_t>(c.files + (c.marker ? 1 : 0)));
    if (c.marker) {
      EXPECT_EQ(ame->Media.back(), "NOS");
      EXPECT_EQ(ame->MediaNames.back(), std::string(c.language) == "Spanish"
                                            ? MusicTexts::kHelp.spanish
                                            : MusicTexts::kHelp.english);
    } else {
      EXPECT_EQ(std::count(ame->Media.begin(), ame->Media.end(), "NOS"), 0);
    }
  }
  EXPECT_EQ(std::string(MusicTexts::kHelp.english),
            "Can't find what you are looking for?\n-> In the settings you can choose the folder "
            "to search for music.");
  EXPECT_EQ(std::string(MusicTexts::kHelp.spanish),
            "\xC2\xBFNo encuentras lo que buscas?\n-> En los ajustes puedes elegir la carpeta "
            "donde buscar la música.");
}

TEST_F(AmeFixture, LoopsSpecialFilesAndUnreadableFoldersAreSkippedAndTheScanGoesOn) {
  using testing_support::BadFileKind;
  touch(dir.path() / "a/one.mp3");
  touch(dir.path() / "b/two.ogg");
  touch(dir.path() / "locked/hidden.mp3");
  fs::create_directory_symlink("..", dir.path() / "a/up");        // loops back to the top
  fs::create_directory_symlink(".", dir.path() / "a/self.mp3");   // a folder named like music
  fs::create_symlink("../b/two.ogg", dir.path() / "a/link.ogg");  // a link to a real file
  testing_support::makeBadFile(dir.path() / "loop.mp3", BadFileKind::SymlinkLoop);
  testing_support::makeBadFile(dir.path() / "pipe.mp3", BadFileKind::Fifo);
  fs::permissions(dir.path() / "locked", fs::perms::none);
  {
    // Permission bits do not stop root from listing a folder, so the scan runs under this object
    // to make "locked" really unreadable. The scope ends before the permissions are put back.
    testing_support::FileAccessAsUser asUser;
    scan(root());
  }
  // Put back so that the folder can be listed and emptied again when the temporary tree is
  // removed.
  fs::permissions(dir.path() / "locked", fs::perms::owner_all);
  const std::vector<std::string> expected = {loc("a/link.ogg"), loc("a/one.mp3"), loc("b/two.ogg"),
                                             "NOS"};
  // pipe.mp3 has a music name but is no regular file. Opening it to read would block until
  // something wrote to it, so it has to be left out by its type.
  EXPECT_EQ(ame->Media, expected);
  EXPECT_TRUE(h.logContains("folder listed already"));
  EXPECT_TRUE(h.logContains("cannot list folder"));
  EXPECT_TRUE(h.logContains("cannot examine"));
}

TEST_F(AmeFixture, SymlinkedFoldersAreFollowedAndEachFolderIsListedOnce) {
  TempDir disk;  // a library on another disk, linked into the music folder
  touch(disk.path() / "album/one.mp3");
  touch(dir.path() / "two.ogg");
  // The other disk lies outside the scanned folder but not above it, which is why this link is
  // followed while those to "/" and ".." are refused.
  fs::create_directory_symlink(disk.path(), dir.path() / "library");
  fs::create_directory_symlink(disk.path() / "album", dir.path() / "album link");
  fs::create_directory_symlink(dir.path(), disk.path() / "album/back to the top");
  fs::create_directory_symlink("/", dir.path() / "whole disk");
  fs::create_directory_symlink("..", dir.path() / "parent");
  scan(root());
  // "album link" comes first in name order at depth 1; the same folder through "library" is
  // not listed again, the link back to the top does not loop, and links up out of the scanned
  // folder are not followed.
  const std::vector<std::string> expected = {loc("two.ogg"), loc("album link/one.mp3"), "NOS"};
  EXPECT_EQ(ame->Media, expected);
  EXPECT_TRUE(h.logContains("folder listed already"));
  EXPECT_TRUE(h.logContains("link to a folder above the scan, skipped: " + root() + "/whole disk"));
  EXPECT_TRUE(h.logContains("link to a folder above the scan, skipped: " + root() + "/parent"));
}

TEST_F(AmeFixture, AFolderOfUnreadableEntriesLogsAFewOfThemAndACount) {
  // Each link points at a file that is not there and fails in the same way. Five of the forty
  // lines are logged, and the other 35 appear only as a count.
  for (int i = 0; i < 40; ++i) {
    fs::create_symlink(dir.file("gone"), dir.path() / ("lost" + std::to_string(i) + ".mp3"));
  }
  scan(root());
  const std::vector<std::string> lines = h.logLines();
  const auto examined = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("cannot examine") != std::string::npos;
  });
  EXPECT_EQ(examined, engine::RepeatLimit::kShown);
  EXPECT_TRUE(h.logContains("music scan: 35 more lines like the 5 above were not logged"));
}

TEST_F(AmeFixture, MissingFolderGivesOnlyTheHelpEntryAndALogLine) {
  SettingsManager::language = "English";
  scan(root() + "/nothing here");
  EXPECT_EQ(ame->Media, std::vector<std::string>{"NOS"});
  EXPECT_EQ(ame->MediaNames, std::vector<std::string>{MusicTexts::kHelp.english});
  EXPECT_TRUE(h.logContains("nothing found"));
}

TEST_F(AmeFixture, NamesThatAreNotUtf8AreKeptAsBytes) {
  // The byte e9 alone is not valid UTF-8 but is legal in a file name. The location must keep it,
  // since a replacement character would name a file that does not exist.
  const std::string odd = std::string("caf\xe9") + ".mp3";
  touch(dir.path() / odd);
  scan(root());
  ASSERT_EQ(ame->Media.size(), 2u);
  EXPECT_EQ(ame->Media[0], loc(odd));
  EXPECT_EQ(ame->MediaNames[0], std::string("caf\xe9"));
}

// Start-up scans run on a worker thread.
using AmeAsync = AmeFixture;

TEST_F(AmeAsync, StartScansTheStoredFolderOnAWorkerAndNotifiesOnce) {
  touch(dir.path() / "picked/a.mp3");
  // Stored before the first frame, because the component reads it when it starts.
  h.engine().prefs().setString("Folder", root() + "/picked");
  int notified = 0;
  ame->onScanned.addListener([&] { ++notified; });
  // Frames go on while the worker walks; give it up to ten seconds of real time.
  for (int i = 0; i < 10000 && notified == 0; ++i) {
    h.frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(notified, 1);
  EXPECT_FALSE(ame->scanning());
  EXPECT_EQ(ame->path, root() + "/picked");
  EXPECT_EQ(ame->Media, (std::vector<std::string>{loc("picked/a.mp3"), "NOS"}));
}

TEST_F(AmeAsync, WithoutAStoredFolderStartScansThePlayersMusicFolder) {
  touch(dir.path() / "m.wav");
  touch(dir.path() / ".hidden/h.mp3");
  engine::Paths paths;
  paths.musicDir = root();
  // Swapped in before the first frame, so that the start-up scan, which finds no stored folder,
  // asks these services for the music folder.
  h.engine().services().set<engine::SystemServices>(
      std::make_unique<engine::HeadlessSystemServices>(paths));
  h.frames(1);
  // Completes the scan here and now, so the lists can be checked without running more frames.
  ame->finishScan();
  EXPECT_EQ(ame->path, root());
  EXPECT_EQ(ame->Media, (std::vector<std::string>{loc("m.wav"), loc(".hidden/h.mp3"), "NOS"}));
}

TEST_F(AmeAsync, TheHomeFolderAsDefaultIsWalkedWithoutItsHiddenFoldersAChosenOneWhole) {
  touch(dir.path() / "Songs/a.mp3");
  touch(dir.path() / ".local/share/SomeGame/sfx/boom.ogg");
  touch(dir.path() / "Songs/.cache/thumb.mp3");
  touch(dir.path() / ".top.mp3");  // a hidden file is still a file
  engine::Paths paths;
  paths.musicDir = root();
  // With this flag the scan passes over hidden folders at any depth, both .local at the top and
  // .cache inside Songs.
  paths.musicDirIsHome = true;
  h.engine().services().set<engine::SystemServices>(
      std::make_unique<engine::HeadlessSystemServices>(paths));
  h.frames(1);
  ame->finishScan();
  EXPECT_EQ(ame->Media, (std::vector<std::string>{loc(".top.mp3"), loc("Songs/a.mp3"), "NOS"}));
  // The same folder picked by the player: everything in it.
  ame->Media.clear();
  ame->MediaNames.clear();
  ame->path = root();
  ame->beginScan();
  ame->finishScan();
  // Four files and the marker. By depth they are .top.mp3, Songs/a.mp3, Songs/.cache/thumb.mp3 and
  // then boom.ogg, four folders down, at index 3.
  EXPECT_EQ(ame->Media.size(), 5u);
  EXPECT_EQ(ame->Media[3], loc(".local/share/SomeGame/sfx/boom.ogg"));
}

TEST_F(AmeAsync, AStoredFolderThatIsNoTextOrEmptyLeavesTheMusicFolderScanned) {
  touch(dir.path() / "m.wav");
  engine::Paths paths;
  paths.musicDir = root();
  h.engine().services().set<engine::SystemServices>(
      std::make_unique<engine::HeadlessSystemServices>(paths));
  h.frames(1);  // the fixture's scanner starts before anything is stored
  for (bool number : {true, false}) {
    SCOPED_TRACE(number ? "a number" : "an empty text");
    number ? h.engine().prefs().setInt("Folder", 3) : h.engine().prefs().setString("Folder", "");
    // The stored folder is read at start, and the fixture's component has started already, so each
    // pass needs a new one.
    h.scene().beginBuild();
    AME& fresh = h.scene().createObject("AME").addComponent<AME>();
    h.scene().endBuild();
    h.frames(1);
    fresh.finishScan();
    EXPECT_EQ(fresh.path, root());
    EXPECT_EQ(fresh.Media, (std::vector<std::string>{loc("m.wav"), "NOS"}));
  }
  const std::vector<std::string> lines = h.logLines();
  // One line for each of the two passes. The fixture's own scanner found nothing stored, so it
  // must not add a third.
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& l) {
                            return l.find(
                                       "\"Folder\" holds no folder; the music folder is "
                                       "scanned instead") != std::string::npos;
                          }),
            2);
  // The fallback "?" would come back if the entry had been removed, so the empty text shows that
  // the scanner left the player's setting alone.
  EXPECT_EQ(h.engine().prefs().getString("Folder", "?"), "");  // left as stored
}

TEST_F(AmeAsync, WithoutAnyMusicFolderNothingIsWalkedAndTheHelpEntryShows) {
  SettingsManager::language = "English";
  engine::Paths paths;  // no home: no music folder
  paths.dataInMemory = true;
  h.engine().services().set<engine::SystemServices>(
      std::make_unique<engine::HeadlessSystemServices>(paths));
  h.frames(1);
  ame->finishScan();
  // The empty path must stay empty and not be taken for the current folder. The scan still
  // completes, so the player sees the help entry.
  EXPECT_EQ(ame->path, "");
  EXPECT_EQ(ame->Media, std::vector<std::string>{"NOS"});
  EXPECT_TRUE(h.logContains("there is no music folder to scan"));
}

}  // namespace
