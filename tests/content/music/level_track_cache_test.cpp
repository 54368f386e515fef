/*
 * Checks a cache that keeps composed level music as WAV files, from the name a track gets to what
 * happens when its file is damaged or cannot be written. The plain tests call the cache in fresh
 * temporary folders and compare the returned path, samples and messages with sizes worked out from
 * the frame count. Two parameterized groups then plant something bad at the cache path. The first
 * expects the file to be composed again, byte for byte equal to a good one made once for the whole
 * group. The second expects the planted object to stay and the music to come back in memory.
 */
#include "content/music/level_track_cache.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "content/music/music_synth.h"
#include "support/headless_game.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on to check it.
void writeAll(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A short track, so the damaged caches below compose again quickly.
content::TrackSettings shortTrack() {
  content::TrackSettings settings = content::defaultTrackSettings(1);
  settings.seconds = 8.0f;
  return settings;
}

// Overwrites four bytes in place, lowest byte first, as WAV header fields are stored: 48000 is
// 0xBB80 and becomes 80 BB 00 00. The string must already reach at least four bytes past the
// offset.
void putU32(std::string& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

TEST(LevelTrackCache, RendersOnceThenReusesTheFile) {
  TempDir dir;
  const auto first = content::ensureLevelTrack(2, dir.path().string());
  ASSERT_TRUE(first.error.empty()) << first.error;
  EXPECT_TRUE(first.rendered);
  EXPECT_TRUE(first.cacheProblem.empty());
  EXPECT_EQ(first.path, content::levelTrackPath(2, dir.path().string()));
  // The file is a 44-byte header followed by 4 bytes a frame, two channels of 16-bit samples.
  EXPECT_EQ(fs::file_size(first.path),
            44u + 4u * content::trackFrameCount(content::defaultTrackSettings(2), 44100));
  const auto again = content::ensureLevelTrack(2, dir.path().string());
  EXPECT_FALSE(again.rendered);
  EXPECT_TRUE(again.cacheProblem.empty()) << again.cacheProblem;
  EXPECT_EQ(again.path, first.path);
  EXPECT_FALSE(again.title.empty());
}

// A level file that changes its track composes it under a name of its own: the old cache is
// never played for the new settings, and the same settings find the same file.
TEST(LevelTrackCache, ChangedSettingsGetTheirOwnFile) {
  // These paths are only compared as text, so the folder need not exist.
  const std::string dir = "/data";
  const content::TrackSettings own = content::defaultTrackSettings(3);
  EXPECT_EQ(content::levelTrackPath(3, own, dir), content::levelTrackPath(3, dir));
  content::TrackSettings seed = own;
  seed.seed += 1;
  content::TrackSettings bright = own;
  bright.brightness = 0.9f;
  const std::string a = content::levelTrackPath(3, seed, dir);
  const std::string b = content::levelTrackPath(3, bright, dir);
  EXPECT_NE(a, content::levelTrackPath(3, dir));
  EXPECT_NE(a, b);
  EXPECT_EQ(a, content::levelTrackPath(3, seed, dir));
  // Searching backwards from position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(a.rfind("/data/music/level3-v", 0), 0u) << a;

  TempDir temp;
  content::TrackSettings quick = shortTrack();
  const auto track = content::ensureLevelTrack(1, quick, "Quick", temp.path().string());
  ASSERT_TRUE(track.error.empty()) << track.error;
  EXPECT_EQ(track.title, "Quick");
  EXPECT_EQ(track.path, content::levelTrackPath(1, quick, temp.path().string()));
  EXPECT_EQ(fs::file_size(track.path), 44u + 4u * content::trackFrameCount(quick, 44100));
}

TEST(LevelTrackCache, AnUnwritableFolderStillGivesTheMusicInMemory) {
  TempDir dir;
  // A plain file takes the folder's name, so no folder or track can be created below it.
  std::ofstream(dir.file("blocked")) << "a file where the folder should be";
  const auto track = content::ensureLevelTrack(1, dir.file("blocked"));
  EXPECT_TRUE(track.path.empty());
  EXPECT_FALSE(track.error.empty());
  EXPECT_EQ(track.sampleRate, 44100);
  // Samples are counted per channel here, so two for each frame, where the file size above counted
  // four bytes.
  EXPECT_EQ(track.pcm.size(),
            2u * content::trackFrameCount(content::defaultTrackSettings(1), 44100));
}

TEST(LevelTrackCache, WithoutADataFolderTheMusicIsComposedIntoMemoryOnly) {
  TempDir cwd;
  const fs::path before = fs::current_path();
  // A path built from an empty folder name would be relative. Working inside an empty folder makes
  // any such stray file show up in the last check.
  fs::current_path(cwd.path());
  const content::TrackSettings quick = shortTrack();
  EXPECT_EQ(content::levelTrackPath(1, ""), "");
  EXPECT_EQ(content::levelTrackPath(1, quick, ""), "");
  const auto track = content::ensureLevelTrack(1, quick, "Quick", "");
  // Goes back before the checks and before the temporary folder is removed, so later tests do not
  // run in a deleted directory.
  fs::current_path(before);
  EXPECT_TRUE(track.path.empty());
  EXPECT_EQ(track.pcm.size(), 2u * content::trackFrameCount(quick, 44100));
  EXPECT_TRUE(fs::is_empty(cwd.path()));
}

TEST(LevelTrackCache, TheExpectedLengthIsWhatTheSynthesizerRenders) {
  // The uneven lengths make the frame count depend on rounding, which the count and the renderer
  // must do alike, or a good cache would be taken for a damaged one.
  for (const float seconds : {8.0f, 9.33333f, 10.00001f}) {
    for (const int rate : {8000, 44100}) {
      content::TrackSettings settings = content::defaultTrackSettings(3);
      settings.seconds = seconds;
      EXPECT_EQ(content::renderTrack(settings, rate).size(),
                2u * content::trackFrameCount(settings, rate))
          << seconds << " s at " << rate;
    }
  }
  EXPECT_EQ(content::trackFrameCount(content::defaultTrackSettings(1), 1000), 0u);
}

// ---- A cache that does not hold the whole track is composed again. ----

struct DamagedCache {
  // Becomes the end of the test's name, so it must be unique and hold only characters GoogleTest
  // accepts there.
  const char* name;
  // Damages the good cache file (its bytes given) at path.
  std::function<void(const std::string& path, const std::string& good)> damage;
  const char* problem;  // in the reason logged
};

// The good track is composed once for the group and shared through static pointers. Each case only
// reads it and damages a copy in its own folder.
class LevelTrackCacheDamaged : public testing::TestWithParam<DamagedCache> {
 protected:
  static void SetUpTestSuite() {
    goodDir_ = new TempDir;
    const auto track = content::ensureCachedTrack(shortTrack(), goodDir_->file("good.wav"));
    ASSERT_TRUE(track.rendered) << track.error;
    good_ = new std::string(readAll(track.path));
  }
  static void TearDownTestSuite() {
    delete good_;
    delete goodDir_;
  }
  static TempDir* goodDir_;
  static std::string* good_;
};
TempDir* LevelTrackCacheDamaged::goodDir_ = nullptr;
std::string* LevelTrackCacheDamaged::good_ = nullptr;

TEST_P(LevelTrackCacheDamaged, IsComposedAgainToItsFullLength) {
  TempDir dir;
  const std::string path = dir.file("music/track.wav");
  // The damage functions write straight to the path, so its folder has to be there first.
  fs::create_directories(fs::path(path).parent_path());
  GetParam().damage(path, *good_);
  const bool wasLink = fs::is_symlink(path);
  // Takes the 44 header bytes off and divides by 4 to get the frame count the whole track should
  // have.
  EXPECT_NE(content::checkCachedTrack(path, (good_->size() - 44) / 4), "");
  const auto track = content::ensureCachedTrack(shortTrack(), path);
  EXPECT_TRUE(track.rendered) << track.error;
  EXPECT_NE(track.cacheProblem.find(GetParam().problem), std::string::npos) << track.cacheProblem;
  EXPECT_EQ(track.path, path);
  // Compared inside EXPECT_TRUE so that a failure does not print whole audio files. Equality also
  // needs composing to give the same bytes each time.
  EXPECT_TRUE(readAll(path) == *good_) << "the new cache differs from a fresh one";
  EXPECT_EQ(fs::is_symlink(path), wasLink);  // a linked cache is written through the link
  EXPECT_EQ(content::checkCachedTrack(path, (good_->size() - 44) / 4), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTrackCacheDamaged,
    testing::Values(DamagedCache{"CutInHalf",
                                 [](const std::string& p, const std::string& good) {
                                   // The header is kept and still announces the full length, which
                                   // the remaining data no longer reaches.
                                   writeAll(p, good.substr(0, good.size() / 2));
                                 },
                                 "cut short"},
                    DamagedCache{"OnlyPartOfTheHeader",
                                 [](const std::string& p, const std::string& good) {
                                   writeAll(p, good.substr(0, 20));
                                 },
                                 "shorter than a WAV header"},
                    DamagedCache{"HalfATrackWithAMatchingHeader",
                                 [](const std::string& p, const std::string& good) {
                                   // Dividing by 8 and multiplying by 4 keeps half the frames, all
                                   // whole: 11 frames are 44 bytes, 44 / 8 * 4 gives 20, so 5
                                   // frames stay.
                                   std::string half =
                                       good.substr(0, 44 + (good.size() - 44) / 8 * 4);
                                   // Both length fields are made to agree with the shorter file,
                                   // at offset 4 the size after the first 8 bytes and at 40 the
                                   // sample bytes. Only the expected frame count can then reveal
                                   // the loss.
                                   putU32(half, 4, static_cast<uint32_t>(half.size() - 8));
                                   putU32(half, 40, static_cast<uint32_t>(half.size() - 44));
                                   writeAll(p, half);
                                 },
                                 "frames where the track has"},
                    DamagedCache{"OtherSampleRate",
                                 [](const std::string& p, const std::string& good) {
                                   std::string other = good;
                                   // Offset 24 holds the sample rate; length and samples stay as
                                   // they were.
                                   putU32(other, 24, 48000);
                                   writeAll(p, other);
                                 },
                                 "header"},
                    DamagedCache{"NoiseOfTheRightSize",
                                 [](const std::string& p, const std::string& good) {
                                   // The size is exactly right, so a check of the file size alone
                                   // would accept it.
                                   writeAll(p, std::string(good.size(), '\x5a'));
                                 },
                                 "header"},
                    DamagedCache{"DanglingSymlink",
                                 [](const std::string& p, const std::string&) {
                                   // The target does not exist, so opening for reading fails,
                                   // while writing through the link can create it.
                                   fs::create_symlink(p + ".elsewhere", p);
                                 },
                                 "cannot be opened"}),
    [](const auto& c) { return std::string(c.param.name); });

// ---- Something that is not a file in the cache's place: played from memory, left alone. ----

struct NotAFile {
  const char* name;
  std::function<void(const std::string& path)> make;
};

class LevelTrackCacheNotAFile : public testing::TestWithParam<NotAFile> {};

// Opening a FIFO for reading normally waits for a writer, and none comes here, so a cache that
// simply opened the path would hang the test.
TEST_P(LevelTrackCacheNotAFile, PlaysTheTrackFromMemoryWithoutBlocking) {
  TempDir dir;
  const std::string path = dir.file("track.wav");
  GetParam().make(path);
  // Looks at the entry itself without following links, so the symlink loop is seen as a link both
  // before and after.
  const auto kind = fs::symlink_status(path).type();
  const auto track = content::ensureCachedTrack(shortTrack(), path);
  EXPECT_TRUE(track.path.empty());
  EXPECT_FALSE(track.cacheProblem.empty());
  EXPECT_FALSE(track.error.empty());
  EXPECT_EQ(track.pcm.size(), 2u * content::trackFrameCount(shortTrack(), 44100));
  EXPECT_EQ(fs::symlink_status(path).type(), kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelTrackCacheNotAFile,
    testing::Values(
        NotAFile{"Fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        NotAFile{"Folder", [](const std::string& p) { fs::create_directory(p); }},
        NotAFile{"SymlinkLoop", [](const std::string& p) { fs::create_symlink(p, p); }}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
