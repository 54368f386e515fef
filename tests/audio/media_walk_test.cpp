#include "audio/media_walk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// One tree of every kind of entry the walk tells apart: plain files and folders, a hidden
// folder, a link to a file and one to a folder, a dangling link, a FIFO named like music.
struct MediaWalk : ::testing::Test {
  TempDir dir;
  engine::Log log;
  const std::vector<std::string> formats{".ogg", ".mp3", ".wav"};
  void SetUp() override {
    log.setEcho(false);
    touch(dir.path() / "top.mp3");
    touch(dir.path() / "notes.txt");
    touch(dir.path() / "album/one.ogg");
    touch(dir.path() / "album/deeper/two.wav");
    touch(dir.path() / ".hidden/three.mp3");
    touch(dir.path() / "elsewhere/four.mp3");
    fs::create_symlink("album/one.ogg", dir.path() / "linked.ogg");
    fs::create_directory_symlink("elsewhere", dir.path() / "linked folder");
    fs::create_symlink("gone", dir.path() / "dangling.mp3");
    testing_support::makeBadFile(dir.path() / "pipe.mp3", testing_support::BadFileKind::Fifo);
  }
  std::string at(const std::string& rel) const { return (dir.path() / rel).string(); }
};

// Some file systems (network and FUSE mounts) give no entry types in their listings: every
// entry must then be examined for what it is, with the same result as where types are given.
TEST_F(MediaWalk, EntriesAreTheSameWhetherTheListingGivesTheirTypesOrNot) {
  struct Case {
    const char* name;
    MediaWalkOptions options;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"types given",
       {.leaveOutHiddenFolders = false, .locationPrefix = "", .typesUnknown = false},
       {at("linked.ogg"), at("top.mp3"), at(".hidden/three.mp3"), at("album/one.ogg"),
        at("elsewhere/four.mp3"), at("album/deeper/two.wav")}},
      {"no types",
       {.leaveOutHiddenFolders = false, .locationPrefix = "", .typesUnknown = true},
       {at("linked.ogg"), at("top.mp3"), at(".hidden/three.mp3"), at("album/one.ogg"),
        at("elsewhere/four.mp3"), at("album/deeper/two.wav")}},
      {"no types, hidden folders left out",
       {.leaveOutHiddenFolders = true, .locationPrefix = "", .typesUnknown = true},
       {at("linked.ogg"), at("top.mp3"), at("album/one.ogg"), at("elsewhere/four.mp3"),
        at("album/deeper/two.wav")}},
      {"locations",
       {.leaveOutHiddenFolders = false, .locationPrefix = "file:///", .typesUnknown = true},
       {"file:///" + at("linked.ogg"), "file:///" + at("top.mp3"),
        "file:///" + at(".hidden/three.mp3"), "file:///" + at("album/one.ogg"),
        "file:///" + at("elsewhere/four.mp3"), "file:///" + at("album/deeper/two.wav")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MediaWalkResult r = walkMediaTree(dir.path().string(), formats, log, nullptr, c.options);
    EXPECT_FALSE(r.rootMissing);
    // "linked folder" leads to "elsewhere", which is listed once, under the name that comes
    // first.
    EXPECT_EQ(r.files, c.expected);
  }
}

}  // namespace
