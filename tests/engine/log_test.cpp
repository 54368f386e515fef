/*
 * Checks engine::Log against real files in a temporary folder and against lines caught by a sink.
 * The file tests open a path, log to it and read the bytes back, which covers appending, the
 * refusal of special files and the size caps. The RepeatLimit tests need no file: they log inside
 * a scope and look at what reached the sink after the scope has ended.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "support/headless_engine.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// A path that cannot be opened gives an empty string, so a missing file and an empty one look
// alike here.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A log that keeps its lines for the test instead of printing them.
struct QuietLog {
  QuietLog() {
    log.setEcho(false);
    // The sink holds this, so a QuietLog must stay where it was built: a copy or move would go on
    // adding lines to the old object.
    log.addSink([this](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  }
  engine::Log log;
  std::vector<std::string> lines;
};

TEST(LogFile, AppendsLinesAcrossSessions) {
  TempDir dir;
  const fs::path path = dir.path() / "torusonic.log";
  // Each pass destroys its log before the next one opens the same path, so an open that truncated
  // would leave just the second line.
  for (const char* line : {"first session", "second session"}) {
    QuietLog q;
    ASSERT_TRUE(q.log.openFile(path.string()));
    q.log.info(line);
  }
  EXPECT_EQ(readAll(path), "[info] first session\n[info] second session\n");
}

struct BadLogFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* why;
};

class LogFileRefuses : public testing::TestWithParam<BadLogFile> {};

TEST_P(LogFileRefuses, WhatIsNotARegularFileWithoutBlocking) {
  TempDir dir;
  const fs::path path = dir.path() / "torusonic.log";
  GetParam().make(path);
  // Taken without following links, so the link that points to itself counts as a link and the last
  // check can show that it was not replaced.
  const auto kind = fs::symlink_status(path).type();
  QuietLog q;
  EXPECT_FALSE(q.log.openFile(path.string()));
  q.log.info("still logged to the sinks");
  ASSERT_EQ(q.lines.size(), 2u);
  EXPECT_NE(q.lines[0].find(GetParam().why), std::string::npos) << q.lines[0];
  EXPECT_NE(q.lines[0].find("stderr only"), std::string::npos);
  EXPECT_EQ(fs::symlink_status(path).type(), kind);
}

// Without a reader, a blocking open for writing would hang the test. With one, the open succeeds,
// so the refusal has to come from looking at the kind of file.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFileRefuses,
    testing::Values(
        BadLogFile{"FifoWithoutReader",
                   [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "FIFO"},
        BadLogFile{"FifoWithReader",
                   [](const fs::path& p) {
                     ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
                     // Kept open for the rest of the process: a reader makes the open succeed.
                     static int reader = -1;
                     // O_NONBLOCK lets the read end open at once although there is no writer yet.
                     reader = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
                     ASSERT_GE(reader, 0);
                   },
                   "not a regular file"},
        BadLogFile{"Folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
        BadLogFile{"SymlinkLoop", [](const fs::path& p) { fs::create_symlink(p, p); },
                   "symlink loop"}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(LogFile, ALargeOldLogIsMovedAsideAndASessionWritesABoundedAmount) {
  TempDir dir;
  const fs::path path = dir.path() / "torusonic.log";
  {
    std::ofstream(path) << "old line\n";
    // Grows the file to one byte over the cap without writing that much. The stream above is a
    // temporary, already closed by now.
    fs::resize_file(path, engine::Log::kMaxFileBytes + 1);
  }
  QuietLog q;
  ASSERT_TRUE(q.log.openFile(path.string()));
  EXPECT_EQ(fs::file_size(path.string() + ".1"), engine::Log::kMaxFileBytes + 1u);
  EXPECT_EQ(fs::file_size(path), 0u);
  const std::string line(1000, 'x');
  // A line takes 1008 bytes in the file (the "[info] " prefix, 1000 characters and a newline), so
  // counting 1000 per pass is sure to go past the cap.
  for (long written = 0; written < engine::Log::kMaxFileBytes + 10000; written += 1000) {
    q.log.info(line);
  }
  // The 200 spare bytes leave room for the closing note but not for one more 1008-byte line.
  EXPECT_LE(fs::file_size(path), engine::Log::kMaxFileBytes + 200u);
  EXPECT_NE(readAll(path).find("later info and warnings only on stderr"), std::string::npos);
}

TEST(LogFile, ErrorsStillReachTheFileAfterWarningsFilledIt) {
  TempDir dir;
  const fs::path path = dir.path() / "torusonic.log";
  QuietLog q;
  ASSERT_TRUE(q.log.openFile(path.string()));
  const std::string line(1000, 'w');
  for (long written = 0; written < engine::Log::kMaxFileBytes + 10000; written += 1000) {
    q.log.warning(line);
  }
  q.log.error("the save file cannot be written");
  q.log.warning("a warning after the cap");
  std::string text = readAll(path);
  EXPECT_NE(text.find("[error] the save file cannot be written"), std::string::npos);
  EXPECT_EQ(text.find("a warning after the cap"), std::string::npos);
  // Errors have a room of their own, but it is bounded too.
  const std::string errorLine(1000, 'e');
  for (long written = 0; written < engine::Log::kErrorReserveBytes + 10000; written += 1000) {
    q.log.error(errorLine);
  }
  // The 400 spare bytes cover two notes: the one at the cap for warnings and the one at the end of
  // the error reserve.
  EXPECT_LE(fs::file_size(path),
            engine::Log::kMaxFileBytes + engine::Log::kErrorReserveBytes + 400u);
  EXPECT_NE(readAll(path).find("later lines only on stderr"), std::string::npos);
}

TEST(RepeatLimit, ShowsTheFirstFewLinesOfAScopeThenOneCount) {
  QuietLog q;
  {
    engine::RepeatLimit limit(q.log, "music scan");
    for (int i = 0; i < 1000; ++i) {
      q.log.warning("cannot list folder " + std::to_string(i));
    }
    q.log.info("a note");
    q.log.error("an error is never held back");
    // 995 warnings after the first 5, plus the info note, make 996. The error is not counted.
    EXPECT_EQ(limit.held(), 1000 - engine::RepeatLimit::kShown + 1);
  }
  q.log.warning("after the scope");
  std::vector<std::string> expected;
  for (int i = 0; i < engine::RepeatLimit::kShown; ++i) {
    expected.push_back("cannot list folder " + std::to_string(i));
  }
  expected.push_back("an error is never held back");
  // The numbers are spelled out, so a new kShown needs this text changed too. The count follows
  // the error because it is logged when the scope ends.
  expected.push_back("music scan: 996 more lines like the 5 above were not logged");
  expected.push_back("after the scope");
  EXPECT_EQ(q.lines, expected);
}

TEST(RepeatLimit, HoldsBackOnlyItsOwnThreadAndItsOwnLogAndNests) {
  QuietLog q;
  QuietLog other;
  {
    engine::RepeatLimit outer(q.log, "tag reads");
    for (int i = 0; i < engine::RepeatLimit::kShown; ++i) {
      q.log.warning("outer " + std::to_string(i));
    }
    {
      // Counts on its own: 5 of these 8 lines show even though the outer scope is already full.
      engine::RepeatLimit inner(q.log, "music scan");
      for (int i = 0; i < 8; ++i) {
        q.log.warning("inner");
      }
    }
    // Joined at once, so q.lines is not touched by two threads together.
    std::thread([&q] {
      for (int i = 0; i < 8; ++i) {
        q.log.warning("another thread");
      }
    }).join();
    for (int i = 0; i < 8; ++i) {
      other.log.warning("another log");
    }
  }
  EXPECT_EQ(std::count(q.lines.begin(), q.lines.end(), "inner"), engine::RepeatLimit::kShown);
  EXPECT_EQ(std::count(q.lines.begin(), q.lines.end(), "another thread"), 8);
  EXPECT_EQ(other.lines.size(), 8u);
  // The inner scope's count is a line of the outer scope, which is full, so it is counted too.
  EXPECT_EQ(q.lines.back(), "tag reads: 1 more lines like the 5 above were not logged");
}

}  // namespace
