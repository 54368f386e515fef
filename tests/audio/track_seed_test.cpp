#include "audio/track_seed.h"
#include "progression/game_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/song_identities.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;
using testing_support::TempDir;

// The first draws of the shared source after a run's objects were created with this track.
// A launch track (--track) plays instead of the stored one.
// Fingerprints a file from its first line: files that start alike are one song, whatever else
// they hold; a file starting with "noise" is no audio.
class FirstLineFingerprinter : public engine::AudioFingerprinter {
 public:
  std::optional<engine::Fingerprint> fingerprint(const std::string& path,
                                                 std::string* error) override {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    if (line.rfind("noise", 0) == 0) {
      *error = "not audio";
      return std::nullopt;
    }
    engine::Fingerprint values;
    uint32_t h = 2166136261u;
    for (int i = 0; i < 64; ++i) {
      for (const char c : line) {
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
      }
      values.push_back(h);
    }
    return values;
  }
};

std::vector<int> drawsAfterRunStart(const std::string& track, const std::string& level,
                                    uint64_t engineSeed, const std::string& launchTrack = "",
                                    bool fingerprints = false) {
  HeadlessGame h(engineSeed);
  if (fingerprints) {
    h.engine().services().set(std::make_unique<engine::SongIdentities>(
        std::make_unique<FirstLineFingerprinter>(), "", true, &h.engine().log()));
  }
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
  // The built-in name counts only when the track is "Default".
  EXPECT_EQ(TrackSeed::seedFor("file:////a.mp3", 10, "Level1"),
            TrackSeed::seedFor("file:////a.mp3", 10, "Level2"));
  EXPECT_NE(TrackSeed::seedFor("Default", 0, "Level1"), TrackSeed::seedFor("Default", 0, "Level2"));
}

// With the fingerprinter the sound decides: a copy under another name in another folder, or
// another encoding of another size, gives the same tube; another song gives another.
TEST(TrackSeed, TheSongsSoundDecidesTheTubeNotItsFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("other folder"));
  std::ofstream(dir.file("song.flac")) << "the song\nflac bytes";
  std::ofstream(dir.file("other folder/renamed.mp3")) << "the song\nshorter mp3";
  std::ofstream(dir.file("another.ogg")) << "another song\nflac bytes";
  std::ofstream(dir.file("noise.ogg")) << "noise\n";
  const auto location = [&](const std::string& name) { return "file:///" + dir.file(name); };
  const auto song = drawsAfterRunStart(location("song.flac"), "Level1", 1, "", true);
  EXPECT_EQ(song, drawsAfterRunStart(location("other folder/renamed.mp3"), "Level4", 8, "", true));
  EXPECT_NE(song, drawsAfterRunStart(location("another.ogg"), "Level1", 1, "", true));
  // The built-in tracks keep their identities.
  EXPECT_EQ(drawsAfterRunStart("Default", "Level2", 1, "", true),
            drawsAfterRunStart("Default", "Level2", 3));
  // A file with no identity from its sound still has a tube of its own: its location and size.
  EXPECT_EQ(drawsAfterRunStart(location("noise.ogg"), "Level1", 1, "", true),
            drawsAfterRunStart(location("noise.ogg"), "Level1", 1));
}

TEST(TrackSeed, TheRunsIdentityIsWorkedOutOnceAndIsWhatSeedsTheTube) {
  TempDir dir;
  std::ofstream(dir.file("song.ogg")) << "a song\n";
  HeadlessGame h(1);
  h.engine().services().set(std::make_unique<engine::SongIdentities>(
      std::make_unique<FirstLineFingerprinter>(), "", true, &h.engine().log()));
  h.engine().prefs().setString("TToUse", "file:///" + dir.file("song.ogg"));
  h.scene().beginBuild();
  h.scene().createObject("TrackSeed").addComponent<TrackSeed>().builtInTrack = "Level1";
  const uint64_t identity = TrackSeed::songIdentity(h.scene());
  h.scene().endBuild();
  std::ofstream(dir.file("song.ogg")) << "changed meanwhile\n";
  EXPECT_EQ(TrackSeed::songIdentity(h.scene()), identity);
  engine::Random expected(identity);
  EXPECT_EQ(h.engine().random().intRange(0, 1000000), expected.intRange(0, 1000000));
}

TEST(TrackSeed, EveryRunOnASongStartsTheTubesTemplatesOver) {
  // A second run in the same session draws the first run's walls and decorations, as a fresh
  // launch would: the counters left by the first run must not carry over.
  resetGameState();
  const std::vector<int> first = drawsAfterRunStart("", "Level1", 7);
  const GameState::TunnelCounters fresh;
  gameState().tunnel.x = 40;
  gameState().tunnel.v = 3;
  gameState().tunnel.vv = 2;
  gameState().tunnel.ii = 5;
  EXPECT_EQ(drawsAfterRunStart("", "Level1", 7), first);
  EXPECT_EQ(gameState().tunnel.x, fresh.x);
  EXPECT_EQ(gameState().tunnel.v, fresh.v);
  EXPECT_EQ(gameState().tunnel.vv, fresh.vv);
  EXPECT_EQ(gameState().tunnel.ii, fresh.ii);
}

}  // namespace
