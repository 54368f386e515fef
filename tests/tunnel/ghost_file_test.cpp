/*
 * Tests how GhostFile stores the best run for one key: its encoding, the rule for replacing it,
 * and what happens to files it cannot use. Runs come from runOf, and Folder supplies a temporary
 * directory, a captured log and new GhostFile objects on the same path. Three outcomes are told
 * apart: damaged content is moved aside and the name is free again, an unreadable entry stays and
 * blocks saving, and a file with a newer version is likewise left untouched.
 */
#include "tunnel/ghost_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/io/file_io.h"
#include "engine/log.h"
#include "support/bad_files.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

// Song identity, level and the hard flag; all three appear in the file name.
constexpr GhostKey kKey{0x0123456789abcdefull, 3, true};

// Builds a run recorded at 60 frames a second. The track keeps ten samples a second plus the one
// at time 0, so 5 seconds give 51. The distance argument is the result that gets compared and is
// independent of the track, which lets tests vary score and length separately.
GhostRun runOf(int distance, int seconds) {
  GhostTrack track;
  track.record(0.0f, 0.0f, 0.0f);
  for (int f = 1; f <= seconds * 60; ++f) {
    const float t = static_cast<float>(f) / 60.0f;
    track.record(t, 2.5f * t, 36.0f * std::floor(t));
  }
  return {kKey, distance, track};
}

std::string slurp(const std::string& path) {
  return engine::io::readRegularFile(path, GhostFile::kMaxBytes).bytes;
}

struct Folder {
  TempDir dir;
  engine::Log log;
  std::vector<std::string> lines;
  Folder() {
    // The sink captures this object's address, so a Folder has to stay where it was constructed.
    log.addSink([this](engine::LogLevel, const std::string& line) { lines.push_back(line); });
  }
  // Returns a new object each time, so what it reports as best has to come from the disk and not
  // from an earlier object's memory.
  GhostFile file(bool writable = true) {
    return GhostFile(dir.path().string(), kKey, writable, &log);
  }
  std::string path() const {
    return (dir.path() / GhostFile::kFolder / GhostFile::fileName(kKey)).string();
  }
  std::vector<std::string> asideCopies() const {
    std::vector<std::string> out;
    // The iterator throws if the ghost folder does not exist, so use this after something has
    // created it.
    for (const auto& e : fs::directory_iterator(dir.path() / GhostFile::kFolder)) {
      if (e.path().filename().string().find(".damaged-") != std::string::npos) {
        out.push_back(e.path().string());
      }
    }
    return out;
  }
  void put(const std::string& bytes) const {
    fs::create_directories(fs::path(path()).parent_path());
    std::ofstream(path(), std::ios::binary) << bytes;
  }
  bool logged(const std::string& fragment) const {
    for (const auto& l : lines) {
      if (l.find(fragment) != std::string::npos) return true;
    }
    return false;
  }
};

TEST(GhostFile, NamesItsKey) {
  // The identity is padded to sixteen hex digits, as the second key with identity 1 shows.
  EXPECT_EQ(GhostFile::fileName(kKey), "0123456789abcdef-level3-hard.ghost");
  EXPECT_EQ(GhostFile::fileName({1, 1, false}), "0000000000000001-level1-trivial.ghost");
}

TEST(GhostFile, KeepsTheRunQuantisedInAFewKilobytesAMinute) {
  const GhostRun run = runOf(150, 60);
  const std::string bytes = GhostFile::encode(run);
  // Sixty seconds at ten samples a second, plus the sample at time 0, make 601.
  EXPECT_EQ(bytes.size(), GhostFile::kHeaderBytes + 601 * GhostFile::kSampleBytes);
  EXPECT_LT(bytes.size(), 4000u);
  std::string problem;
  const std::optional<GhostRun> back = GhostFile::decode(bytes, problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->key, kKey);
  EXPECT_EQ(back->distance, 150);
  ASSERT_EQ(back->track.samples().size(), run.track.samples().size());
  for (size_t i = 0; i < run.track.samples().size(); ++i) {
    // Quantising loses a little, so samples are compared within a tolerance, while the key and
    // total distance must match exactly.
    EXPECT_NEAR(back->track.samples()[i].distance, run.track.samples()[i].distance, 0.005f);
    EXPECT_NEAR(back->track.samples()[i].angle, run.track.samples()[i].angle, 0.003f);
  }
}

TEST(GhostFile, IsKeptOnlyWhenItBeatsTheStoredBest) {
  Folder f;
  EXPECT_EQ(f.file().best(), nullptr);
  EXPECT_TRUE(f.file().keepIfBest(runOf(100, 5)));
  EXPECT_FALSE(f.file().keepIfBest(runOf(100, 9)));  // a tie keeps the older ghost
  EXPECT_FALSE(f.file().keepIfBest(runOf(60, 9)));
  ASSERT_NE(f.file().best(), nullptr);
  EXPECT_EQ(f.file().best()->distance, 100);
  // 51 samples show the 5-second run is still stored; either rejected 9-second run would have
  // given 91.
  EXPECT_EQ(f.file().best()->track.samples().size(), 51u);
  EXPECT_TRUE(f.file().keepIfBest(runOf(101, 9)));
  EXPECT_EQ(f.file().best()->track.samples().size(), 91u);
  // One object: a later save of the same run compares with what it kept.
  GhostFile one = f.file();
  EXPECT_TRUE(one.keepIfBest(runOf(120, 2)));
  // 110 would beat the 101 stored earlier, but this object must measure it against the 120 it has
  // just saved.
  EXPECT_FALSE(one.keepIfBest(runOf(110, 2)));
  std::string problem;
  EXPECT_EQ(GhostFile::decode(slurp(f.path()), problem)->distance, 120);
}

TEST(GhostFile, WithoutAFolderOrWriteAccessNothingIsWritten) {
  Folder f;
  GhostFile memoryOnly("", kKey, true, &f.log);
  EXPECT_FALSE(memoryOnly.keepIfBest(runOf(10, 1)));
  EXPECT_FALSE(f.file(false).keepIfBest(runOf(10, 1)));
  EXPECT_FALSE(fs::exists(f.path()));
}

TEST(GhostFile, ADamagedFileIsMovedAsideAndReplaced) {
  const std::string good = GhostFile::encode(runOf(80, 3));
  std::string otherKey = good;
  // Flipping one bit keeps the length and layout intact, so the file has to be refused because its
  // key differs from the one asked for.
  otherKey[12] ^= 0x01;  // the song's identity
  std::string newerRate = good;
  // Byte 10 holds the sample rate; samples taken at 20 a second would replay at the wrong speed if
  // read as ten.
  newerRate[10] = 20;
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"short header", good.substr(0, 20)},
      {"cut in a sample", good.substr(0, good.size() - 3)},
      {"one byte more", good + "x"},
      {"not a ghost", std::string(64, 'a')},
      {"another key", otherKey},
      {"another sample rate", newerRate},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder f;
    f.put(c.bytes);
    EXPECT_EQ(f.file().best(), nullptr);
    ASSERT_EQ(f.asideCopies().size(), 1u);
    // Moving aside must preserve the content byte for byte.
    EXPECT_EQ(slurp(f.asideCopies()[0]), c.bytes);
    EXPECT_TRUE(f.logged("moved to"));
    // A distance of 5 is enough now, because the damaged file no longer counts as a best to beat.
    EXPECT_TRUE(f.file().keepIfBest(runOf(5, 1)));
    EXPECT_EQ(f.file().best()->distance, 5);
  }
}

TEST(GhostFile, AHugeFileIsMovedAsideUnread) {
  Folder f;
  fs::create_directories(fs::path(f.path()).parent_path());
  // One byte over the limit is the smallest size that must be refused.
  testing_support::makeBadFile(f.path(), testing_support::BadFileKind::Huge,
                               GhostFile::kMaxBytes + 1);
  EXPECT_EQ(f.file().best(), nullptr);
  EXPECT_EQ(f.asideCopies().size(), 1u);
  EXPECT_TRUE(f.file().keepIfBest(runOf(5, 1)));
}

TEST(GhostFile, WhatCannotBeReadIsLeftAloneAndNeverWrittenOver) {
  for (const auto kind :
       {testing_support::BadFileKind::Fifo, testing_support::BadFileKind::Folder,
        testing_support::BadFileKind::SymlinkLoop, testing_support::BadFileKind::Unreadable}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Folder f;
    fs::create_directories(fs::path(f.path()).parent_path());
    testing_support::makeBadFile(f.path(), kind);
    // Created after the bad file and destroyed before the folder, so the restricted access covers
    // the GhostFile calls but not the setup or the cleanup.
    testing_support::FileAccessAsUser asUser;
    GhostFile file = f.file();
    EXPECT_EQ(file.best(), nullptr);
    // No best was loaded, yet saving is refused: an unreadable entry must not be mistaken for an
    // absent one, or the save would replace it.
    EXPECT_FALSE(file.keepIfBest(runOf(50, 2)));
    EXPECT_TRUE(f.logged("left as it is"));
    EXPECT_TRUE(f.asideCopies().empty());
  }
}

TEST(GhostFile, ANewerGamesGhostIsLeftForIt) {
  std::string newer = GhostFile::encode(runOf(80, 3));
  newer[8] = 2;  // version 2
  Folder f;
  f.put(newer);
  GhostFile file = f.file();
  EXPECT_EQ(file.best(), nullptr);
  // 500 would beat the stored 80, but the version alone forbids replacing the file.
  EXPECT_FALSE(file.keepIfBest(runOf(500, 2)));
  EXPECT_EQ(slurp(f.path()), newer);
  EXPECT_TRUE(f.asideCopies().empty());
}

}  // namespace
