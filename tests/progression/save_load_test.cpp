#include "progression/save_load.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

#include "engine/log.h"
#include "engine/player_notices.h"
#include "progression/game_state.h"
#include "progression/nrbf_bytes.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;

// What a null table is replaced with: only the first vehicle and the first level are open.
const std::vector<int32_t> kDefaultShips{1, 0, 0, 0};
const std::vector<int32_t> kDefaultLevels{1, 0, 0, 0, 0};

class SaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetGameState();
    log_.setEcho(false);
    log_.addSink([this](engine::LogLevel, const std::string& line) { lines_.push_back(line); });
    useFolder(dir_.path().string());
  }
  void TearDown() override { resetGameState(); }

  void useFolder(const std::string& folder, bool readOnly = false) {
    SaveLoad::useStorage(
        {.dataFolder = folder, .log = &log_, .notices = &notices_, .readOnly = readOnly, .now = [] {
           return kDamageTime();
         }});
  }
  // 4 January 2027, 13:03:12 local time: the damaged copies below are named after it.
  static std::chrono::system_clock::time_point kDamageTime() {
    std::tm local{};
    local.tm_year = 2027 - 1900;
    local.tm_mon = 0;
    local.tm_mday = 4;
    local.tm_hour = 13;
    local.tm_min = 3;
    local.tm_sec = 12;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
  }
  // The name of the n-th copy of a damaged file moved aside at kDamageTime (n from 1).
  static std::string damagedCopy(int n = 1) {
    return std::string(SaveLoad::kFileName) + ".damaged-20270104-130312" +
           (n == 1 ? "" : "-" + std::to_string(n));
  }
  // Ids of the notices posted since the last call.
  std::vector<std::string> noticesTold() {
    std::vector<std::string> ids;
    for (const auto& n : notices_.take()) {
      ids.push_back(n.id);
    }
    return ids;
  }

  std::string path() const { return dir_.file(SaveLoad::kFileName); }
  void put(const std::string& bytes, const std::string& name = SaveLoad::kFileName) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // next call reads them. An older file is truncated, and a symlink is followed to its target.
    std::ofstream(dir_.file(name), std::ios::binary) << bytes;
  }
  std::string contents(const std::string& name = SaveLoad::kFileName) const {
    std::ifstream in(dir_.file(name), std::ios::binary);
    // A file that cannot be opened reads as an empty string, not as an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Identity of the file on disk: an atomic replacement changes the inode.
  struct Stamp {
    ino_t inode = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
  };
  Stamp stamp() const {
    struct stat st {};
    // lstat describes a link itself, not its target. With no file the stamp stays all zero, so it
    // differs from that of a real file.
    if (::lstat(path().c_str(), &st) != 0) {
      return {};
    }
    // Seconds and nanoseconds joined in one number, so that two writes within the same second can
    // still be told apart.
    return {st.st_ino, st.st_mtim.tv_sec * 1'000'000'000LL + st.st_mtim.tv_nsec};
  }
  size_t filesInFolder() const {
    // Counts folders, links and FIFOs as well as plain files, but does not look inside subfolders.
    return static_cast<size_t>(std::distance(fs::directory_iterator(dir_.path()), {}));
  }
  bool logged(const std::string& fragment) const {
    for (const auto& l : lines_) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
  // Values that no file of these tests holds, to see that a refused file changes nothing.
  static void setSentinels() {
    SaveLoad::overallCubesQ = 4242;
    SaveLoad::unlockedShips = std::vector<int32_t>{1, 1, 0, 1};
    SaveLoad::unlockedLevels = std::vector<int32_t>{1, 0, 1, 0, 1};
  }
  static void expectSentinels() {
    EXPECT_EQ(SaveLoad::overallCubesQ, 4242);
    EXPECT_EQ(SaveLoad::unlockedShips, (std::vector<int32_t>{1, 1, 0, 1}));
    EXPECT_EQ(SaveLoad::unlockedLevels, (std::vector<int32_t>{1, 0, 1, 0, 1}));
  }

  testing_support::TempDir dir_;
  engine::Log log_;
  engine::PlayerNotices notices_;
  std::vector<std::string> lines_;
};

TEST_F(SaveLoadTest, FirstLaunchCreatesTheDefaultFile) {
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 0);
  EXPECT_EQ(SaveLoad::unlockedShips, kDefaultShips);
  EXPECT_EQ(SaveLoad::unlockedLevels, kDefaultLevels);
  // Compares whole files, so a difference in layout fails as well as a wrong value.
  EXPECT_EQ(contents(), GameSave(0, kDefaultShips, kDefaultLevels).serialize());
  EXPECT_EQ(filesInFolder(), 1u);  // no temporary file left behind
  EXPECT_TRUE(SaveLoad::lastError().empty());
}

TEST_F(SaveLoadTest, AMissingFileGetsTheValuesInMemory) {
  SaveLoad::LoadFile();
  SaveLoad::overallCubesQ = 750;
  // The load above filled this table, which is null at program start; at() would throw if it were
  // shorter than three.
  SaveLoad::unlockedShips->at(2) = 1;
  fs::remove(path());  // deleted outside the game while it runs
  // With no file to read, the values in memory are kept and written, so the 750 cubes do not fall
  // back to 0.
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 750);
  EXPECT_EQ(contents(),
            GameSave(750, std::vector<int32_t>{1, 0, 1, 0}, kDefaultLevels).serialize());
}

TEST_F(SaveLoadTest, SavedValuesLoadBack) {
  SaveLoad::overallCubesQ = 1'234'567'890;  // above the nine digits the wallet shows
  SaveLoad::unlockedShips = std::vector<int32_t>{1, 1};
  SaveLoad::unlockedLevels = std::vector<int32_t>{1, 1, 1, 0, 0, 0, 1};
  SaveLoad::SaveFile();
  resetGameState();
  useFolder(dir_.path().string());
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 1'234'567'890);
  EXPECT_EQ(SaveLoad::unlockedShips, (std::vector<int32_t>{1, 1}));
  EXPECT_EQ(SaveLoad::unlockedLevels, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 1}));
}

TEST_F(SaveLoadTest, AHealthyFileReadTwiceWritesNothing) {
  put(GameSave(90, std::vector<int32_t>{1, 0, 1, 0}, kDefaultLevels).serialize());
  // Comparing inode and time catches even a rewrite with identical bytes, which a comparison of
  // contents would miss.
  const Stamp before = stamp();
  SaveLoad::LoadFile();
  SaveLoad::LoadFile();
  EXPECT_EQ(stamp(), before);
  EXPECT_EQ(filesInFolder(), 1u);
  EXPECT_EQ(SaveLoad::overallCubesQ, 90);
}

TEST_F(SaveLoadTest, SavingReplacesTheFileAndDropsStaleBytes) {
  const std::string healthy = GameSave(5000, kDefaultShips, kDefaultLevels).serialize();
  // Reading stops where the save's own data ends, so the extra text does not get the file refused.
  put(healthy + "left over from a longer file");
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 5000);
  const Stamp before = stamp();
  SaveLoad::overallCubesQ = 0;
  SaveLoad::SaveFile();
  EXPECT_NE(stamp().inode, before.inode);  // a new file, not the old one written over
  EXPECT_EQ(contents(), GameSave(0, kDefaultShips, kDefaultLevels).serialize());
  // The balance takes the same number of bytes for 0 as for 5000, so a longer file could only mean
  // leftover bytes.
  EXPECT_EQ(contents().size(), healthy.size());
}

TEST_F(SaveLoadTest, MissingTablesAreRepairedAndWritten) {
  const std::vector<int32_t> levels{1, 1, 0, 0, 0};
  const std::vector<int32_t> ships{1, 0, 0, 1};
  struct Case {
    const char* name;
    UnlockTable ships, levels;
    std::vector<int32_t> wantShips, wantLevels;
  };
  const Case cases[] = {
      {"null vehicle table before the levels", std::nullopt, levels, kDefaultShips, levels},
      {"null level table", ships, std::nullopt, ships, kDefaultLevels},
      {"both null", std::nullopt, std::nullopt, kDefaultShips, kDefaultLevels},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    useFolder(dir_.path().string());
    put(GameSave(321, c.ships, c.levels).serialize());
    SaveLoad::LoadFile();
    EXPECT_EQ(SaveLoad::overallCubesQ, 321);
    EXPECT_EQ(SaveLoad::unlockedShips, c.wantShips);
    EXPECT_EQ(SaveLoad::unlockedLevels, c.wantLevels);
    EXPECT_EQ(contents(), GameSave(321, c.wantShips, c.wantLevels).serialize());
    const Stamp repaired = stamp();
    SaveLoad::LoadFile();  // the repaired file is healthy now
    EXPECT_EQ(stamp(), repaired);
  }
}

// A save file cut short at any byte is moved aside, never over an earlier copy, and the values
// in memory go into a new file, so the next save works.
TEST_F(SaveLoadTest, EveryTruncationIsMovedAsideAndTheValuesInMemorySaved) {
  const std::string whole = GameSave(5000, kDefaultShips, kDefaultLevels).serialize();
  const std::string sentinels =
      GameSave(4242, std::vector<int32_t>{1, 1, 0, 1}, std::vector<int32_t>{1, 0, 1, 0, 1})
          .serialize();
  for (size_t n = 0; n < whole.size(); ++n) {
    const std::string cut = whole.substr(0, n);
    put(cut);
    setSentinels();
    SaveLoad::LoadFile();
    expectSentinels();
    EXPECT_EQ(contents(), sentinels) << "cut at " << n;
    EXPECT_EQ(contents(damagedCopy(static_cast<int>(n) + 1)), cut) << "cut at " << n;
    EXPECT_TRUE(SaveLoad::lastError().empty()) << "cut at " << n << ": " << SaveLoad::lastError();
  }
  EXPECT_EQ(contents(damagedCopy(1)), "");  // the first copy is still the empty file
  EXPECT_EQ(filesInFolder(), whole.size() + 1);
}

// Files that are not save files: kept aside with their bytes, the values in memory stay and
// are what the save file holds from then on.
TEST_F(SaveLoadTest, ForeignAndHostileFilesAreMovedAside) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  NrbfBytes otherClass;
  otherClass.header(1).library(2).u8(5).i32(1).str("Settings").i32(0).i32(2).end();
  const std::vector<Case> cases{
      {"text", "{\"overallCubesQ\": 5}", "no stream header"},
      {"another class", otherClass, "not a GameSave"},
      {"bad record type", NrbfBytes().header(1).u8(0x42).end(), "record type 66"},
      {"huge array", NrbfBytes().header(1).u8(15).i32(3).i32(0x7fffffff).u8(8).end(), "more than"},
      {"huge string",
       NrbfBytes().header(1).u8(12).i32(2).raw(std::string("\xff\xff\xff\xff\x07", 5)).end(),
       "bytes with"},
      {"all zeros", std::string(224, '\0'), "no stream header"},
      {"larger than a save file can be", std::string(GameSave::kMaxFileBytes + 1, '\0'),
       "too large"},
  };
  int copies = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(c.bytes);
    setSentinels();
    SaveLoad::LoadFile();
    SaveLoad::SaveFile();
    expectSentinels();
    EXPECT_EQ(contents(damagedCopy(++copies)), c.bytes);
    std::string error;
    const auto saved = GameSave::deserialize(contents(), error);
    ASSERT_TRUE(saved) << error;
    EXPECT_EQ(saved->overallCubesQ, 4242);
    EXPECT_TRUE(SaveLoad::lastError().empty()) << SaveLoad::lastError();
    EXPECT_TRUE(logged(c.reason));
    EXPECT_TRUE(logged("moved to " + dir_.file(damagedCopy(copies))));
  }
}

TEST_F(SaveLoadTest, ThePlayerIsToldOnceWhereTheDamagedFileWent) {
  const std::string damaged = "not a save file";
  put(damaged);
  SaveLoad::LoadFile();
  SaveLoad::LoadFile();
  SaveLoad::SaveFile();
  EXPECT_EQ(contents(damagedCopy()), damaged);
  EXPECT_EQ(filesInFolder(), 2u);

  const auto told = notices_.take();
  ASSERT_EQ(told.size(), 1u);
  const std::string copyPath = dir_.file(damagedCopy());
  EXPECT_EQ(told[0].english, SaveLoad::movedAsideNotice(copyPath).english);
  EXPECT_NE(told[0].english.find("kept as " + damagedCopy() + " in " + dir_.path().string()),
            std::string::npos)
      << told[0].english;
  EXPECT_NE(told[0].spanish.find("como " + damagedCopy() + " en " + dir_.path().string()),
            std::string::npos)
      << told[0].spanish;

  // Another damaged file in the same second gets a name of its own: the first copy stays, and
  // the player hears where the second one went.
  put("damaged in another way");
  SaveLoad::LoadFile();
  EXPECT_EQ(contents(damagedCopy()), damaged);
  EXPECT_EQ(contents(damagedCopy(2)), "damaged in another way");
  const auto second = notices_.take();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_NE(second[0].english.find(damagedCopy(2)), std::string::npos);
}

TEST_F(SaveLoadTest, AFileDamagedWhileTheGameRunsDoesNotStopTheNextSave) {
  SaveLoad::LoadFile();
  SaveLoad::overallCubesQ = 300;
  SaveLoad::SaveFile();
  put(std::string(40, '\xff'));  // written over outside the game
  SaveLoad::addCubes(120);       // a run's cubes
  SaveLoad::SaveFile();
  EXPECT_EQ(contents(), GameSave(420, kDefaultShips, kDefaultLevels).serialize());
  EXPECT_EQ(contents(damagedCopy()), std::string(40, '\xff'));
  EXPECT_FALSE(SaveLoad::unsaved());
}

TEST_F(SaveLoadTest, ADamagedFileThatCannotBeMovedAsideIsLeftAlone) {
  // A file of the kernel's: regular, readable, not a save file, and not to be renamed even by
  // root.
  fs::create_symlink("/proc/self/status", path());
  setSentinels();
  SaveLoad::LoadFile();
  SaveLoad::SaveFile();
  expectSentinels();
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_EQ(filesInFolder(), 1u);
  EXPECT_TRUE(SaveLoad::unsaved());
  EXPECT_TRUE(logged("cannot be moved aside"));
  EXPECT_EQ(noticesTold(), std::vector<std::string>{"save-unreadable"});
}

TEST_F(SaveLoadTest, SpecialFilesAreNeverOpenedForLongOrReplaced) {
  struct Case {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
  };
  // None of these can be read as a save. Opening a FIFO for reading normally waits for a writer,
  // so a plain open would hang here, and the link points at itself, so it never leads to a file.
  const Case cases[] = {
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "not a regular file"},
      {"symlink loop", [](const std::string& p) { ASSERT_EQ(::symlink(p.c_str(), p.c_str()), 0); },
       "loop"},
      {"folder", [](const std::string& p) { fs::create_directory(p); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes a link itself, not what it points to, and a folder as well, so the next case finds
    // the path free.
    fs::remove_all(path());
    c.make(path());
    setSentinels();
    SaveLoad::LoadFile();
    SaveLoad::SaveFile();
    expectSentinels();
    EXPECT_NE(SaveLoad::lastError().find(c.reason), std::string::npos) << SaveLoad::lastError();
    EXPECT_EQ(filesInFolder(), 1u);  // no copy of something that is not a file
  }
  // The folder was the last case, so it is still there only if SaveFile left it alone.
  EXPECT_TRUE(fs::is_directory(path()));
}

TEST_F(SaveLoadTest, AnUnreadableFileIsLeftAlone) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "permissions do not stop root";
  }
  const std::string healthy = GameSave(800, kDefaultShips, kDefaultLevels).serialize();
  put(healthy);
  fs::permissions(path(), fs::perms::none);
  setSentinels();
  SaveLoad::LoadFile();
  SaveLoad::SaveFile();
  expectSentinels();
  // Access has to be restored first, because contents() opens the same file and would otherwise
  // return an empty string.
  fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(contents(), healthy);
  // The load and the save both ran into the unreadable file, yet the player gets a single notice.
  EXPECT_EQ(noticesTold(), std::vector<std::string>{"save-unreadable"});
}

TEST_F(SaveLoadTest, AFailedWriteKeepsTheValuesAndTellsThePlayer) {
  // In a folder that does not exist the save counts as missing, so LoadFile tries to create it,
  // and that write fails. The 60 cubes in memory must survive this.
  useFolder(dir_.file("no such folder"));
  SaveLoad::overallCubesQ = 60;
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 60);
  EXPECT_FALSE(SaveLoad::lastError().empty());
  EXPECT_TRUE(logged("save file not written"));
  SaveLoad::SaveFile();  // told once
  EXPECT_EQ(noticesTold(), std::vector<std::string>{"save-not-written"});
}

TEST_F(SaveLoadTest, ASymlinkedSaveFileStaysALink) {
  put(GameSave(1, kDefaultShips, kDefaultLevels).serialize(), "real.dat");
  // Saving swaps in a new file, which at this path would replace the link. The new bytes have to
  // land on real.dat instead, so both the link and its target are checked.
  fs::create_symlink(dir_.file("real.dat"), path());
  SaveLoad::LoadFile();
  SaveLoad::overallCubesQ = 2;
  SaveLoad::SaveFile();
  EXPECT_TRUE(fs::is_symlink(path()));
  EXPECT_EQ(contents("real.dat"), GameSave(2, kDefaultShips, kDefaultLevels).serialize());
}

TEST_F(SaveLoadTest, ReadOnlyStorageNeverWrites) {
  useFolder(dir_.path().string(), /*readOnly=*/true);
  SaveLoad::LoadFile();  // missing: not created
  EXPECT_EQ(filesInFolder(), 0u);

  const std::string lacking = GameSave(70, std::nullopt, kDefaultLevels).serialize();
  put(lacking);
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 70);
  EXPECT_EQ(SaveLoad::unlockedShips, kDefaultShips);  // repaired in memory only
  EXPECT_EQ(contents(), lacking);

  put("damaged");
  SaveLoad::LoadFile();
  EXPECT_EQ(filesInFolder(), 1u);  // not moved aside: the other instance owns it
  EXPECT_EQ(contents(), "damaged");
  SaveLoad::overallCubesQ = 99;
  SaveLoad::SaveFile();
  EXPECT_EQ(contents(), "damaged");
  EXPECT_TRUE(logged("another instance"));
}

// A write that fails while the old file can still be read (a full disk, a folder the game may
// no longer write): the changes stand for the session and are never replaced by the old file,
// and they are written as soon as the file can be written again.
TEST_F(SaveLoadTest, ChangesThatCouldNotBeWrittenAreNotReadBackOver) {
  const std::string old = GameSave(1500, kDefaultShips, kDefaultLevels).serialize();
  // The save file as a link to a file whose name leaves no room for a temporary file beside
  // it: reading works, writing fails, even for root.
  const std::string longName(250, 'x');
  struct Case {
    const char* name;
    std::function<void()> breakWrites;
    std::function<void()> mendWrites;
  };
  const Case cases[] = {
      {"another instance holds the folder",
       [this] { useFolder(dir_.path().string(), /*readOnly=*/true); },
       [this] { useFolder(dir_.path().string()); }},
      {"no temporary file can be made",
       [&] {
         fs::rename(path(), dir_.file(longName));
         fs::create_symlink(longName, path());
       },
       [&] {
         fs::remove(path());
         fs::rename(dir_.file(longName), path());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetGameState();
    useFolder(dir_.path().string());
    put(old);
    SaveLoad::LoadFile();
    ASSERT_EQ(SaveLoad::overallCubesQ, 1500);
    c.breakWrites();
    SaveLoad::overallCubesQ -= 1000;  // a purchase of level slot 1
    SaveLoad::unlockedLevels->at(1) = 1;
    SaveLoad::SaveFile();
    EXPECT_TRUE(SaveLoad::unsaved());
    SaveLoad::LoadFile();  // the wallet shows the balance again
    EXPECT_EQ(SaveLoad::overallCubesQ, 500);
    EXPECT_EQ(SaveLoad::unlockedLevels, (std::vector<int32_t>{1, 1, 0, 0, 0}));
    EXPECT_EQ(contents(), old);
    c.mendWrites();
    SaveLoad::LoadFile();  // tries again and gets through
    EXPECT_FALSE(SaveLoad::unsaved());
    EXPECT_EQ(contents(),
              GameSave(500, kDefaultShips, std::vector<int32_t>{1, 1, 0, 0, 0}).serialize());
  }
}

TEST_F(SaveLoadTest, WithoutADataFolderNothingHappens) {
  // Default options name no folder, log or notices. Both calls leave the statics alone, so the
  // vehicle table stays null and is not filled with defaults.
  SaveLoad::useStorage({});
  SaveLoad::overallCubesQ = 5;
  SaveLoad::LoadFile();
  SaveLoad::SaveFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 5);
  EXPECT_FALSE(SaveLoad::unlockedShips);
  EXPECT_EQ(SaveLoad::lastError(), "no data folder is set");
}

TEST_F(SaveLoadTest, TheResetPutsProgramStartValuesBack) {
  SaveLoad::LoadFile();
  SaveLoad::overallCubesQ = 10;
  put("damaged");
  SaveLoad::LoadFile();
  resetGameState();
  EXPECT_EQ(SaveLoad::overallCubesQ, 0);
  EXPECT_FALSE(SaveLoad::unlockedShips);
  EXPECT_FALSE(SaveLoad::unlockedLevels);
  EXPECT_TRUE(SaveLoad::lastError().empty());
  SaveLoad::overallCubesQ = 10;
  SaveLoad::LoadFile();  // no storage any more: nothing read, nothing told
  EXPECT_EQ(SaveLoad::overallCubesQ, 10);
  EXPECT_EQ(SaveLoad::lastError(), "no data folder is set");
}

}  // namespace

TEST_F(SaveLoadTest, AChangeOfCubesStartsFromTheFileAndRecordsItsUnlockInTheSameSave) {
  SaveLoad::overallCubesQ = 700;
  SaveLoad::SaveFile();
  SaveLoad::overallCubesQ = 5;  // stale: the file holds the balance
  int calls = 0;
  SaveLoad::changeCubes(-200, [&calls] {
    ++calls;
    (*SaveLoad::unlockedShips)[1] = 1;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(SaveLoad::overallCubesQ, 500);
  EXPECT_EQ(contents(),
            GameSave(500, std::vector<int32_t>{1, 1, 0, 0}, kDefaultLevels).serialize());
  SaveLoad::changeCubes(3'000'000'000);  // held at the largest balance
  SaveLoad::overallCubesQ = 0;
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, std::numeric_limits<int32_t>::max());
}
