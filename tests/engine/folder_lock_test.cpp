/*
 * Checks that a folder can be held by one FolderLock at a time, that the hold ends with the
 * object, and that a lock file of the wrong kind or a missing folder gives Failed instead of a
 * wait. Each test builds locks on temporary folders and reads state() and message(). The bad-file
 * cases plant something under the lock file's name before the lock is made.
 */
#include "engine/folder_lock.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "support/headless_engine.h"

namespace {

using testing_support::TempDir;
namespace fs = std::filesystem;
using State = engine::FolderLock::State;

TEST(FolderLock, OneGameHoldsAFolderUntilItGoes) {
  TempDir dir;
  TempDir other;
  // Held in an optional so that the test can destroy it at a chosen moment, with reset() below.
  std::optional<engine::FolderLock> first(std::in_place, dir.path().string());
  ASSERT_EQ(first->state(), State::Held) << first->message();
  {
    // A second game (a second open of the lock file) finds it taken, without waiting.
    engine::FolderLock second(dir.path().string());
    // Both locks live in one process, so the lock must conflict even there. POSIX record locks,
    // which belong to a process, would let the second one through.
    EXPECT_EQ(second.state(), State::Busy);
    EXPECT_NE(second.message().find("another game"), std::string::npos);
    // Another folder is not affected.
    engine::FolderLock elsewhere(other.path().string());
    EXPECT_EQ(elsewhere.state(), State::Held);
  }
  first.reset();
  engine::FolderLock after(dir.path().string());
  EXPECT_EQ(after.state(), State::Held);
}

struct BadLockFile {
  const char* name;
  std::function<void(const fs::path& lockFile)> make;
};

class FolderLockBadFile : public testing::TestWithParam<BadLockFile> {};

// Opening a FIFO can block until the other end is opened, so a lock that opened it carelessly
// would hang this test.
TEST_P(FolderLockBadFile, FailsAtOnceAndLeavesItAlone) {
  TempDir dir;
  const fs::path lockFile = dir.path() / engine::FolderLock::kFileName;
  GetParam().make(lockFile);
  // symlink_status looks at the link itself. Following it would report the target's type, and a
  // link swapped for a regular file would go unnoticed.
  const auto kind = fs::symlink_status(lockFile).type();
  engine::FolderLock lock(dir.path().string());
  EXPECT_EQ(lock.state(), State::Failed);
  EXPECT_FALSE(lock.message().empty());
  EXPECT_EQ(fs::symlink_status(lockFile).type(), kind);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderLockBadFile,
    testing::Values(
        BadLockFile{"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        BadLockFile{"Folder", [](const fs::path& p) { fs::create_directory(p); }},
        BadLockFile{"Symlink",
                    [](const fs::path& p) {
                      // The target exists and is an ordinary file, so the failure comes from the
                      // link and not from a missing target.
                      std::ofstream(p.string() + ".real") << "";
                      fs::create_symlink(p.string() + ".real", p);
                    }},
        BadLockFile{"SymlinkLoop", [](const fs::path& p) { fs::create_symlink(p, p); }}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(FolderLock, AMissingFolderFails) {
  TempDir dir;
  engine::FolderLock lock((dir.path() / "gone").string());
  EXPECT_EQ(lock.state(), State::Failed);
}

TEST(FolderLock, TheBusyNoticeIsBilingual) {
  const auto notice = engine::FolderLock::busyNotice();
  EXPECT_EQ(notice.id, "data-folder-busy");
  EXPECT_NE(notice.english.find("same data folder"), std::string::npos);
  EXPECT_NE(notice.spanish.find("misma carpeta de datos"), std::string::npos);
}

}  // namespace
