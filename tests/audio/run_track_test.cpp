#include "audio/run_track.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/launch_options.h"
#include "engine/pref_store.h"
#include "support/bad_files.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

std::string locationOf(const std::string& path) { return "file:///" + path; }

// The launch's --track comes first, then the stored choice; "Default", an empty value or none
// at all is the built-in track.
TEST(RunTrack, TheLaunchTrackThenTheStoredChoiceThenTheBuiltInTrack) {
  TempDir dir;
  std::ofstream(dir.file("launch.ogg")) << "launch bytes";
  std::ofstream(dir.file("stored.ogg")) << "stored";
  const std::string launch = locationOf(dir.file("launch.ogg"));
  const std::string stored = locationOf(dir.file("stored.ogg"));
  const struct {
    const char* name;
    std::string launch;
    const char* stored;  // "TToUse", or null for none
    std::string location;
    bool fromStore;
    uint64_t size;
  } cases[] = {
      {"nothing chosen", "", nullptr, "Default", false, 0},
      {"default stored", "", "Default", "Default", false, 0},
      {"empty stored", "", "", "Default", false, 0},
      {"stored file", "", stored.c_str(), stored, true, 6},
      {"launch file", launch, nullptr, launch, false, 12},
      {"launch over stored", launch, stored.c_str(), launch, false, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine::PrefStore prefs;
    if (c.stored != nullptr) {
      prefs.setString("TToUse", c.stored);
    }
    engine::LaunchOptions options;
    options.track = c.launch;
    const RunTrack::Choice choice = RunTrack::decide(prefs, options);
    EXPECT_EQ(choice.location, c.location);
    EXPECT_EQ(choice.stored, c.fromStore);
    EXPECT_EQ(choice.fileSize, c.size);
    EXPECT_EQ(choice.problem, "");
    EXPECT_EQ(choice.chosen, c.location == "Default" ? "" : c.location);
  }
}

// A chosen file that plainly cannot play is set aside at once: the run plays (and is seeded
// by) the built-in track, and the choice and the reason are kept for telling the player.
TEST(RunTrack, AFileThatCannotPlayIsSetAsideWithItsReason) {
  TempDir dir;
  std::ofstream(dir.file("empty.mp3")).flush();
  const struct {
    const char* name;
    std::string location;
    const char* reason;
  } cases[] = {
      {"gone", locationOf(dir.file("gone.mp3")), "no such file"},
      {"empty", locationOf(dir.file("empty.mp3")), "is empty"},
      {"folder", locationOf(dir.path().string()), "is a folder"},
      {"web address", "http://example.com/a.mp3", "unsupported location"},
      {"relative path", "music/x.mp3", "unsupported location"},
      {"no path", "file:///", "does not hold an absolute path"},
  };
  for (const auto& c : cases) {
    for (const bool launch : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (launch ? " (--track)" : " (stored)"));
      engine::PrefStore prefs;
      engine::LaunchOptions options;
      if (launch) {
        options.track = c.location;
      } else {
        prefs.setString("TToUse", c.location);
      }
      const RunTrack::Choice choice = RunTrack::decide(prefs, options);
      EXPECT_NE(choice.problem.find(c.reason), std::string::npos) << choice.problem;
      EXPECT_EQ(choice.location, "Default");
      EXPECT_EQ(choice.chosen, c.location);
      EXPECT_EQ(choice.stored, !launch);
      EXPECT_EQ(choice.fileSize, 0u);
    }
  }
}

TEST(RunTrack, LinksLoopsAndPipesAreSetAsideWithoutBlocking) {
  TempDir dir;
  for (const auto& bad : testing_support::badFileCases()) {
    if (bad.kind != testing_support::BadFileKind::SymlinkLoop &&
        bad.kind != testing_support::BadFileKind::Fifo) {
      continue;
    }
    SCOPED_TRACE(bad.name);
    const std::string path = dir.file(std::string(bad.name) + ".ogg");
    testing_support::makeBadFile(path, bad.kind);
    engine::PrefStore prefs;
    prefs.setString("TToUse", locationOf(path));
    const RunTrack::Choice choice = RunTrack::decide(prefs, {});
    EXPECT_EQ(choice.location, "Default");
    EXPECT_FALSE(choice.problem.empty());
  }
}

// Every part of a run reads one decision: a change of the stored choice after it was made, or
// of the file, does not split the run's music from its tube.
TEST(RunTrack, TheSceneDecidesOnceForEveryReader) {
  TempDir dir;
  std::ofstream(dir.file("song.ogg")) << "abc";
  HeadlessGame h;
  h.engine().prefs().setString("TToUse", locationOf(dir.file("song.ogg")));
  const RunTrack::Choice first = RunTrack::of(h.scene());
  h.engine().prefs().setString("TToUse", "Default");
  std::ofstream(dir.file("song.ogg")) << "longer now";
  const RunTrack::Choice& again = RunTrack::of(h.scene());
  EXPECT_EQ(again.location, first.location);
  EXPECT_EQ(again.fileSize, 3u);
  EXPECT_EQ(&RunTrack::of(h.scene()), &again);
  int holders = 0;
  for (const auto& o : h.scene().objects()) {
    holders += o->getComponent<RunTrack>() != nullptr ? 1 : 0;
  }
  EXPECT_EQ(holders, 1);
}

}  // namespace
