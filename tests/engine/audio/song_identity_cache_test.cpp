/*
 * Checks the store that maps a file's path and stamp to the identity of its song. find answers
 * only if both path and stamp match; add compares the new fingerprint with the known ones and
 * returns the identity of a close one, or else the fingerprint's own. Tests about launches write
 * with save and read back with load in a second cache on the same path. The rest look at the
 * directory afterwards, to see that a damaged file is set aside and that an unreadable or
 * read-only one stays as it was.
 */
#include "engine/audio/song_identity_cache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/audio/song_fingerprint.h"
#include "engine/log.h"
#include "support/headless_engine.h"

namespace {

using engine::FileStamp;
using engine::Fingerprint;
using engine::SongIdentityCache;
using testing_support::TempDir;

// The same seed gives the same 240 values on each call, so a test can ask for a fingerprint again
// instead of keeping it.
Fingerprint fingerprintOf(uint32_t seed) {
  std::mt19937 random(seed);
  Fingerprint values(240);
  for (auto& v : values) {
    v = random();
  }
  return values;
}

std::string readAll(const std::string& path) {
  // Binary mode keeps line ends as they are, so two reads compare the exact bytes.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int filesIn(const std::filesystem::path& dir) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) {
    ++n;
  }
  return n;
}

TEST(SongIdentityCache, KnowsAFileByPathAndStampAcrossLaunches) {
  TempDir dir;
  const std::string path = dir.file(SongIdentityCache::kFileName);
  const FileStamp stamp{1234, 5678};
  // A name that is not UTF-8 is kept byte for byte.
  const std::string oddName = "/music/caf\xe9.ogg";
  uint64_t identity = 0;
  {
    SongIdentityCache cache(path, true, nullptr);
    cache.load();
    identity = cache.add("/music/a.ogg", stamp, fingerprintOf(1));
    // The file is JSON, which holds Unicode text, so the lone byte 0xe9 in this name cannot be
    // stored as it is. Finding the name after the reload shows that it survives the round trip.
    EXPECT_EQ(cache.add(oddName, stamp, fingerprintOf(2)),
              engine::songIdentityOf(fingerprintOf(2)));
    cache.save();
  }
  SongIdentityCache again(path, true, nullptr);
  again.load();
  EXPECT_EQ(again.find("/music/a.ogg", stamp), identity);
  EXPECT_EQ(again.find(oddName, stamp), engine::songIdentityOf(fingerprintOf(2)));
  // One differing half of the stamp is enough to make the entry stale; the next line changes the
  // other half.
  EXPECT_FALSE(again.find("/music/a.ogg", FileStamp{1234, 5679}).has_value());  // changed since
  EXPECT_FALSE(again.find("/music/a.ogg", FileStamp{1235, 5678}).has_value());
  EXPECT_FALSE(again.find("/music/b.ogg", stamp).has_value());
}

// Another encoding of a known song is that song, wherever it lies.
TEST(SongIdentityCache, AFingerprintCloseToAKnownOneTakesItsIdentity) {
  SongIdentityCache cache("", true, nullptr);
  const Fingerprint song = fingerprintOf(3);
  const uint64_t first = cache.add("/a/song.flac", {1, 1}, song);
  Fingerprint encoded = song;
  // Changes 80 of the 240 values by three bits each: 240 of 7680 bits, or about 3 percent, which
  // is close enough to count as the same song.
  for (std::size_t i = 0; i < encoded.size(); i += 3) {
    encoded[i] ^= 0x00010201u;  // a few bits of every third value
  }
  ASSERT_NE(engine::songIdentityOf(encoded), first) << "the test needs a fingerprint whose own "
                                                       "identity differs";
  EXPECT_EQ(cache.add("/b/other name.mp3", {2, 2}, encoded), first);
  EXPECT_NE(cache.add("/c/another song.ogg", {3, 3}, fingerprintOf(4)), first);
}

TEST(SongIdentityCache, KeepsAtMostItsBoundDroppingTheLeastRecentlyUsed) {
  SongIdentityCache cache("", true, nullptr);
  // The loop includes the bound itself, so it adds one entry more than fits. Each has its own seed
  // and so is a different song.
  for (uint32_t i = 0; i <= SongIdentityCache::kMaxEntries; ++i) {
    cache.add("/m/" + std::to_string(i), {i, 0}, fingerprintOf(100 + i));
    // By now entries 0 to 5 are in. Looking up 0 moves it behind 5 in age, which leaves 1 as the
    // oldest and the one to go when the last entry is added.
    if (i == 5) {
      EXPECT_TRUE(cache.find("/m/0", {0, 0}).has_value());  // used again: the newest
    }
  }
  EXPECT_EQ(cache.size(), SongIdentityCache::kMaxEntries);
  EXPECT_TRUE(cache.find("/m/0", {0, 0}).has_value());
  EXPECT_FALSE(cache.find("/m/1", {1, 0}).has_value());
}

TEST(SongIdentityCache, ADamagedFileIsMovedAsideLoggedAndRebuilt) {
  // In turn: broken syntax, a list where an object belongs, a song without its fields, and a
  // format name the cache does not know. The last three are valid JSON, so parsing alone does not
  // catch them.
  const char* damaged[] = {"{not json", "[]", R"({"format":"song-identities/1","songs":[{}]})",
                           R"({"format":"other","songs":[]})"};
  for (const char* bytes : damaged) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    const std::string path = dir.file(SongIdentityCache::kFileName);
    std::ofstream(path) << bytes;
    engine::Log log;
    log.setEcho(false);
    std::string lines;
    log.addSink([&](engine::LogLevel, const std::string& line) { lines += line + "\n"; });
    SongIdentityCache cache(path, true, &log);
    cache.load();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_NE(lines.find("damaged"), std::string::npos) << lines;
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(filesIn(dir.path()), 1);  // the old bytes, kept aside
    // The path is free again after the move, so the cache must still be able to save there, and
    // the new file must load without trouble.
    cache.add("/m/a.ogg", {1, 1}, fingerprintOf(9));
    cache.save();
    SongIdentityCache again(path, true, nullptr);
    again.load();
    EXPECT_EQ(again.size(), 1u);
  }
}

TEST(SongIdentityCache, AFileThatCannotBeReadIsNeverWrittenOver) {
  TempDir dir;
  const std::string path = dir.file(SongIdentityCache::kFileName);
  // A folder cannot be read as a file by any user, whereas permission bits would not stop a test
  // that runs as root.
  std::filesystem::create_directory(path);  // not a regular file
  SongIdentityCache cache(path, true, nullptr);
  cache.load();
  cache.add("/m/a.ogg", {1, 1}, fingerprintOf(10));
  cache.save();
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(SongIdentityCache, AReadOnlyCacheIsReadButNotWritten) {
  TempDir dir;
  const std::string path = dir.file(SongIdentityCache::kFileName);
  {
    SongIdentityCache cache(path, true, nullptr);
    cache.add("/m/a.ogg", {1, 1}, fingerprintOf(11));
    cache.save();
  }
  const std::string before = readAll(path);
  SongIdentityCache cache(path, false, nullptr);
  cache.load();
  EXPECT_TRUE(cache.find("/m/a.ogg", {1, 1}).has_value());
  // Gives save something new to write; without it, unchanged bytes would prove nothing.
  cache.add("/m/b.ogg", {1, 1}, fingerprintOf(12));
  cache.save();
  EXPECT_EQ(readAll(path), before);
}

}  // namespace
