/*
 * Checks that SongRecords keeps a best distance, score and star count for a song identity and
 * difficulty, and that these survive on disk. Where persistence matters, one object takes the
 * updates and a second one on the same path loads them, which stands for the next launch. No test
 * calls a save: update itself has to bring the file up to date. The other tests cover out-of-range
 * values, damaged or unreadable files and a folder that must not be written, with PlayerNotices
 * showing what the player is told.
 */
#include "progression/song_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"
#include "engine/player_notices.h"
#include "support/headless_engine.h"

namespace {

using testing_support::TempDir;
using Record = SongRecords::Record;

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(SongRecords, EachOfTheThreeKeepsItsBestPerSongAndDifficultyAcrossLaunches) {
  TempDir dir;
  const std::string path = dir.file(SongRecords::kFileName);
  {
    SongRecords records(path, true, nullptr, nullptr);
    records.load();
    EXPECT_TRUE(records.update(0xabcull, false, {900, 4500, 3}));
    // A longer run with fewer cubes: the distance and stars grow, the score stays.
    EXPECT_TRUE(records.update(0xabcull, false, {1200, 1200, 4}));
    // Below the stored best in distance, score and stars alike, so nothing changes and update
    // reports false.
    EXPECT_FALSE(records.update(0xabcull, false, {100, 100, 1}));
    // The other difficulty has its own record, so 300 counts as new although the first one already
    // stands at 1200.
    EXPECT_TRUE(records.update(0xabcull, true, {300, 600, 1}));
    EXPECT_TRUE(records.update(0xdefull, false, {50, 0, 0}));
  }
  SongRecords again(path, true, nullptr, nullptr);
  again.load();
  const auto trivial = again.find(0xabcull, false);
  ASSERT_TRUE(trivial.has_value());
  // The loaded record mixes two runs: distance 1200 and 4 stars come from the second, score 4500
  // from the first.
  EXPECT_EQ(trivial->distance, 1200);
  EXPECT_EQ(trivial->score, 4500);
  EXPECT_EQ(trivial->stars, 4);
  ASSERT_TRUE(again.find(0xabcull, true).has_value());
  EXPECT_EQ(again.find(0xabcull, true)->distance, 300);
  EXPECT_EQ(again.find(0xdefull, false)->distance, 50);
  EXPECT_FALSE(again.find(0xdefull, true).has_value());
  EXPECT_FALSE(again.find(0x123ull, false).has_value());
}

TEST(SongRecords, NonsenseFromARunIsHeldWithinRange) {
  SongRecords records("", true, nullptr, nullptr);
  // Negative distance and score are raised to 0, and 9 stars are cut to the maximum of 5.
  records.update(1, false, {-5, -7, 9});
  EXPECT_EQ(records.find(1, false)->distance, 0);
  EXPECT_EQ(records.find(1, false)->score, 0);
  EXPECT_EQ(records.find(1, false)->stars, 5);
}

TEST(SongRecords, ADamagedFileIsMovedAsideTheyAreToldAndANewOneIsWritten) {
  // The entries fail at increasing depth: not JSON, songs as an array, a malformed song key, a
  // negative distance, and 7 stars where 5 is the most.
  const char* damaged[] = {
      "{ nope",
      R"({"format":"song-records/1","songs":[]})",
      R"({"format":"song-records/1","songs":{"xyz":{}}})",
      R"({"format":"song-records/1","songs":{"0000000000000001":{"hard":{"distance":-1,"score":0,"stars":0}}}})",
      R"({"format":"song-records/1","songs":{"0000000000000001":{"trivial":{"distance":1,"score":0,"stars":7}}}})",
  };
  for (const char* bytes : damaged) {
    SCOPED_TRACE(bytes);
    TempDir dir;
    const std::string path = dir.file(SongRecords::kFileName);
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // load reads them.
    std::ofstream(path) << bytes;
    engine::Log log;
    log.setEcho(false);
    engine::PlayerNotices notices;
    SongRecords records(path, true, &log, &notices);
    records.load();
    ASSERT_EQ(notices.pending().size(), 1u);
    EXPECT_NE(notices.pending()[0].english.find("damaged"), std::string::npos);
    EXPECT_NE(notices.pending()[0].spanish.find("dañados"), std::string::npos);
    int aside = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      // A match at position 0 means the name starts with this prefix; what follows it is left
      // open.
      aside += e.path().filename().string().find("records.json.damaged-") == 0 ? 1 : 0;
    }
    EXPECT_EQ(aside, 1);
    records.update(7, false, {10, 10, 1});
    SongRecords again(path, true, nullptr, nullptr);
    again.load();
    EXPECT_EQ(again.find(7, false)->distance, 10);
  }
}

TEST(SongRecords, AFileThatCannotBeReadIsLeftAloneAndTheRecordsStayInMemory) {
  TempDir dir;
  const std::string path = dir.file(SongRecords::kFileName);
  // A folder in the file's place gives a path that exists but cannot be read as a file.
  std::filesystem::create_directory(path);
  engine::PlayerNotices notices;
  SongRecords records(path, true, nullptr, &notices);
  records.load();
  EXPECT_EQ(notices.pending().size(), 1u);
  EXPECT_TRUE(records.update(3, true, {20, 40, 1}));
  EXPECT_EQ(records.find(3, true)->distance, 20);
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

TEST(SongRecords, AReadOnlyFolderKeepsItsFileAsItIs) {
  TempDir dir;
  const std::string path = dir.file(SongRecords::kFileName);
  {
    SongRecords records(path, true, nullptr, nullptr);
    records.update(3, false, {20, 40, 1});
  }
  const std::string before = readAll(path);
  SongRecords records(path, false, nullptr, nullptr);
  records.load();
  EXPECT_EQ(records.find(3, false)->distance, 20);
  // Better than the stored 20, 40 and 1 in all three values, so a writable object would have had
  // something to save.
  records.update(3, false, {99, 99, 2});
  EXPECT_EQ(readAll(path), before);
}

}  // namespace
