#include "audio/track_seed.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/random.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

// The first draws of the shared source after a run's objects were created with this track.
// A launch track (--track) plays instead of the stored one.
std::vector<int> drawsAfterRunStart(const std::string& track, const std::string& level,
                                    uint64_t engineSeed, const std::string& launchTrack = "") {
  HeadlessGame h(engineSeed);
  if (!track.empty()) {
    h.engine().prefs().setString("TToUse", track);
  }
  h.engine().launch().track = launchTrack;
  h.scene().beginBuild();
  h.scene().createObject("TrackSeed").addComponent<TrackSeed>().builtInTrack = level;
  h.scene().endBuild();
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) {
    draws.push_back(h.engine().random().intRange(0, 1000000));
  }
  return draws;
}

TEST(TrackSeed, TheSameTrackGivesTheSameDrawsWhateverTheLaunchSeed) {
  TempDir dir;
  std::ofstream(dir.file("song.mp3")) << "four";
  std::ofstream(dir.file("other.mp3")) << "four";
  const std::string song = "file:///" + dir.file("song.mp3");
  const std::string other = "file:///" + dir.file("other.mp3");
  EXPECT_EQ(drawsAfterRunStart(song, "Level1", 1), drawsAfterRunStart(song, "Level2", 99));
  EXPECT_NE(drawsAfterRunStart(song, "Level1", 1), drawsAfterRunStart(other, "Level1", 1));
  EXPECT_EQ(drawsAfterRunStart("Default", "Level3", 1), drawsAfterRunStart("", "Level3", 7));
  EXPECT_NE(drawsAfterRunStart("Default", "Level3", 1), drawsAfterRunStart("Default", "Level4", 1));
  // The same path re-encoded to another size is another song.
  const auto before = drawsAfterRunStart(song, "Level1", 1);
  std::ofstream(dir.file("song.mp3")) << "longer now";
  EXPECT_NE(drawsAfterRunStart(song, "Level1", 1), before);
  // A file that is gone or empty cannot play: the level's own track plays, and seeds the tube.
  std::ofstream(dir.file("empty.mp3")).flush();
  for (const char* unplayable : {"gone.mp3", "empty.mp3"}) {
    SCOPED_TRACE(unplayable);
    const std::string location = "file:///" + dir.file(unplayable);
    EXPECT_EQ(drawsAfterRunStart(location, "Level1", 1),
              drawsAfterRunStart("Default", "Level1", 2));
    EXPECT_NE(drawsAfterRunStart(location, "Level1", 1), drawsAfterRunStart(location, "Level5", 1));
  }
}

// --track plays a file for one launch: that file seeds the tube, whatever is stored.
TEST(TrackSeed, TheLaunchTrackSeedsTheTube) {
  TempDir dir;
  std::ofstream(dir.file("a.ogg")) << "first song";
  std::ofstream(dir.file("b.ogg")) << "other song";
  const std::string a = "file:///" + dir.file("a.ogg");
  const std::string b = "file:///" + dir.file("b.ogg");
  const auto fromA = drawsAfterRunStart("", "Level1", 1, a);
  EXPECT_NE(fromA, drawsAfterRunStart("", "Level1", 1, b));
  EXPECT_EQ(fromA, drawsAfterRunStart("Default", "Level2", 5, a));
  EXPECT_EQ(fromA, drawsAfterRunStart(b, "Level1", 1, a));
  EXPECT_EQ(fromA, drawsAfterRunStart(a, "Level1", 1));  // as if chosen in the menu
  EXPECT_NE(fromA, drawsAfterRunStart("Default", "Level1", 1));
}

TEST(TrackSeed, SeedsDifferByLocationSizeAndBuiltInName) {
  EXPECT_NE(TrackSeed::seedFor("file:////a.mp3", 10, "Level1"),
            TrackSeed::seedFor("file:////a.mp3", 11, "Level1"));
  EXPECT_NE(TrackSeed::seedFor("file:////a.mp3", 10, ""),
            TrackSeed::seedFor("file:////b.mp3", 10, ""));
  EXPECT_EQ(TrackSeed::seedFor("file:////a.mp3", 10, "Level1"),
            TrackSeed::seedFor("file:////a.mp3", 10, "Level2"));
  EXPECT_NE(TrackSeed::seedFor("Default", 0, "Level1"), TrackSeed::seedFor("Default", 0, "Level2"));
}

}  // namespace
