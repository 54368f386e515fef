/*
 * Exercises the log's file output in temporary folders: appending, refusing paths that are not
 * regular files, and limiting size. The tests read the file back or look at the lines a sink
 * collected. A refused file must leave the sinks working and the path as it was.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "support/headless_engine.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string.
std::string readAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A log that keeps its lines for the test instead of printing them.
struct QuietLog {
  // The sink captures this, so a QuietLog must not be copied or moved once built.
  QuietLog() {
    log.setEcho(false);
    log.addSink([this](engine::LogLevel, const std::string& l) { lines.push_back(l); });
  }
  engine::Log log;
  std::vector<std::string> lines;
};

TEST(LogFile, AppendsLinesAcrossSessions) {
  TempDir dir;
  const fs::path path = dir.path() / "torusonic.log";
  for (const char* line : {"first session", "second session"}) {
    // Built anew in each pass, so the first log is gone before the second opens the same file.
    QuietLog q;
    ASSERT_TRUE(q.log.openFile(path.string()));
    q.log.info(line);
  }
  EXPECT_EQ(readAll(path), "[info] first session\n[info] second session\n");
}

struct BadLogFile {
  const char* name;
  std::function<void(const fs::path&)> make;
  // A fragment the refusal message must contain.
  const char* why;
};

class LogFileRefuses : public testing::TestWithParam<BadLogFile> {};

TEST_P(LogFileRefuses, WhatIsNotARegularFileWithoutBlocking) {
  TempDir dir;
  const fs::path path = dir.path() / "torusonic.log";
  GetParam().make(path);
  // symlink_status does not follow links, so the looping link is seen as a link instead of failing
  // to resolve.
  const auto kind = fs::symlink_status(path).type();
  QuietLog q;
  EXPECT_FALSE(q.log.openFile(path.string()));
  q.log.info("still logged to the sinks");
  // One line for the refusal, then the ordinary message.
  ASSERT_EQ(q.lines.size(), 2u);
  EXPECT_NE(q.lines[0].find(GetParam().why), std::string::npos) << q.lines[0];
  EXPECT_NE(q.lines[0].find("stderr only"), std::string::npos);
  EXPECT_EQ(fs::symlink_status(path).type(), kind);
}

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
                     // O_NONBLOCK lets this open return although nobody writes to the FIFO yet.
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
    // Growing the file by resizing puts it one byte over the limit without writing that much data.
    fs::resize_file(path, engine::Log::kMaxFileBytes + 1);
  }
  QuietLog q;
  ASSERT_TRUE(q.log.openFile(path.string()));
  EXPECT_EQ(fs::file_size(path.string() + ".1"), engine::Log::kMaxFileBytes + 1u);
  EXPECT_EQ(fs::file_size(path), 0u);
  const std::string line(1000, 'x');
  // Each line takes more than 1000 bytes with its prefix and newline, so the loop offers more than
  // the file may hold.
  for (long written = 0; written < engine::Log::kMaxFileBytes + 10000; written += 1000) {
    q.log.info(line);
  }
  // The extra 200 bytes leave room for the closing notice.
  EXPECT_LE(fs::file_size(path), engine::Log::kMaxFileBytes + 200u);
  EXPECT_NE(readAll(path).find("later lines only on stderr"), std::string::npos);
}

}  // namespace
