#include "content/music/level_track_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/headless_game.h"

namespace {

using testing_support::TempDir;

TEST(LevelTrackCache, RendersOnceThenReusesTheFile) {
  TempDir dir;
  const auto first = content::ensureLevelTrack(2, dir.path().string());
  ASSERT_TRUE(first.error.empty()) << first.error;
  EXPECT_TRUE(first.rendered);
  EXPECT_EQ(first.path, content::levelTrackPath(2, dir.path().string()));
  EXPECT_GT(std::filesystem::file_size(first.path), 1'000'000u);  // two minutes of stereo
  const auto again = content::ensureLevelTrack(2, dir.path().string());
  EXPECT_FALSE(again.rendered);
  EXPECT_EQ(again.path, first.path);
  EXPECT_FALSE(again.title.empty());
}

TEST(LevelTrackCache, AnUnwritableFolderStillGivesTheMusicInMemory) {
  TempDir dir;
  std::ofstream(dir.file("blocked")) << "a file where the folder should be";
  const auto track = content::ensureLevelTrack(1, dir.file("blocked"));
  EXPECT_TRUE(track.path.empty());
  EXPECT_FALSE(track.error.empty());
  EXPECT_EQ(track.sampleRate, 44100);
  EXPECT_GT(track.pcm.size(), 44100u * 2 * 120);
}

}  // namespace
