/*
 * Checks the naming of temporary files and the sweep that removes those left behind. A name
 * carries the id of the process that wrote it, and the sweep relies on that id, so the tests need
 * ids in known states: a child that has ended, this process, and its parent, which is still
 * running. The last test joins both halves: a real writer is killed part way and the sweep must
 * recognise what it left.
 */
#include "engine/io/temp_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

#include "engine/io/file_io.h"
#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;

// Sorted because directory iteration has no guaranteed order.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The id of a process that has ended (and been reaped).
long endedProcess() {
  const pid_t child = ::fork();
  if (child == 0) {
    ::_exit(0);
  }
  // Until it is waited for, an ended child keeps its process id and would still look present.
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(TempFileNames, AreReadBackAndNothingElseLooksLikeOne) {
  EXPECT_EQ(engine::io::tempFileName("a0sd45.dat", 4321, 7), ".a0sd45.dat.tmp-4321-7");
  EXPECT_EQ(engine::io::tempFileWriter(".a0sd45.dat.tmp-4321-7"), 4321);
  // The file's own name may contain the marker; the last one counts, giving 55 and not 1.
  EXPECT_EQ(engine::io::tempFileWriter(".x.tmp-1.tmp-55-0"), 55);
  // Each name breaks one rule: no leading dot, nothing before the marker, an id of zero or below,
  // a part that is missing or not a plain number, or an id too large. 3000000000 would fit a
  // 64-bit long but exceeds the 2147483647 of a signed 32-bit process id.
  for (const char* other : {"a0sd45.dat", ".a0sd45.dat", "a0sd45.dat.tmp-1-2", ".tmp-1-2",
                            ".x.tmp-0-1", ".x.tmp--1-2", ".x.tmp-12-", ".x.tmp-1a-2", ".x.tmp-12",
                            ".x.tmp-99999999999-1", ".x.tmp-3000000000-1", ".x.tmp- 5-1"}) {
    EXPECT_FALSE(engine::io::tempFileWriter(other)) << other;
  }
}

TEST(RemoveAbandonedTempFiles, TakesOnlyOurFilesWhoseWriterIsGone) {
  testing_support::TempDir dir;
  const auto make = [&](const std::string& name) { std::ofstream(dir.file(name)) << "part"; };
  const long gone = endedProcess();
  const std::string deadSave = engine::io::tempFileName("a0sd45.dat", gone, 0);
  const std::string deadPrefs = engine::io::tempFileName("prefs.json", gone, 3);
  // This process is alive, yet a file under its own id is expected to go; the parent's file, from
  // another live process, must stay.
  const std::string ours = engine::io::tempFileName("prefs.json", ::getpid(), 0);
  const std::string running = engine::io::tempFileName("prefs.json", ::getppid(), 1);
  for (const std::string& name : {deadSave, deadPrefs, ours, running, std::string("a0sd45.dat"),
                                  std::string(".a0sd45.dat.tmp-x")}) {
    make(name);
  }
  // A folder and a link with a dead writer's name must both survive: the name alone is not enough,
  // the entry has to be a regular file.
  const std::string deadFolder = engine::io::tempFileName("music", gone, 1);
  fs::create_directory(dir.file(deadFolder));
  const std::string deadLink = engine::io::tempFileName("link", gone, 2);
  fs::create_symlink("a0sd45.dat", dir.file(deadLink));

  const engine::io::TempFileSweep sweep = engine::io::removeAbandonedTempFiles(dir.path());
  std::vector<std::string> removed;
  for (const std::string& path : sweep.removed) {
    removed.push_back(fs::path(path).filename().string());
  }
  std::sort(removed.begin(), removed.end());
  std::vector<std::string> want{deadSave, deadPrefs, ours};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(removed, want);
  EXPECT_TRUE(sweep.problems.empty());
  std::vector<std::string> left{running, "a0sd45.dat", ".a0sd45.dat.tmp-x", deadFolder, deadLink};
  std::sort(left.begin(), left.end());
  EXPECT_EQ(listing(dir.path()), left);
  // A folder that does not exist yields an empty result.
  EXPECT_TRUE(engine::io::removeAbandonedTempFiles(dir.file("no such folder")).removed.empty());
}

TEST(RemoveAbandonedTempFiles, LeavesAnotherUsersFiles) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "only root can give a file to another user";
  }
  testing_support::TempDir dir;
  const std::string name = engine::io::tempFileName("a0sd45.dat", endedProcess(), 0);
  std::ofstream(dir.file(name)) << "part";
  // The writer has ended, so only the file's owner can be the reason it stays; root would have the
  // permission to delete it.
  ASSERT_EQ(::chown(dir.file(name).c_str(), 65534, 65534), 0);
  EXPECT_TRUE(engine::io::removeAbandonedTempFiles(dir.path()).removed.empty());
  EXPECT_TRUE(fs::exists(dir.file(name)));
}

// What a write cut short leaves is what the sweep takes: the writer's own name for its file.
TEST(RemoveAbandonedTempFiles, TakesWhatAKilledWriterLeft) {
  testing_support::TempDir dir;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file size limit kills the writer part way through (SIGXFSZ), as a kill -9 would.
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    // Sixteen bytes is far below the 1000 written next, so the write cannot complete. Both limits
    // are set in the child and leave the test process unaffected.
    rlimit small{16, 16};
    ::setrlimit(RLIMIT_FSIZE, &small);
    engine::io::writeFileAtomically(dir.file("a0sd45.dat"), std::string(1000, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // If the writer had survived, the child would have exited normally with 0 and this would stop
  // the test.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
  const std::vector<std::string> left = listing(dir.path());
  // One entry means that the final name a0sd45.dat never appeared beside the temporary file.
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(engine::io::tempFileWriter(left[0]), child) << left[0];
  // The child was reaped by the waitpid above, so its id now counts as gone.
  EXPECT_EQ(engine::io::removeAbandonedTempFiles(dir.path()).removed.size(), 1u);
  EXPECT_TRUE(listing(dir.path()).empty());
}

}  // namespace
