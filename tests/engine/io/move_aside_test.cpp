/*
 * Runs moveAside on real files in a temporary folder, with put writing the input and contents
 * reading the result back. The clock value is passed in rather than read, so the dated names are
 * known in advance and can be compared as whole strings. The cases cover several moves within one
 * second, a path that is a symbolic link, and paths that must be refused.
 */
#include "engine/io/move_aside.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::io::FileError;

void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// 31 December 2026, 23:59:58 local time.
std::chrono::system_clock::time_point newYearsEve() {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  local.tm_mon = 11;
  local.tm_mday = 31;
  local.tm_hour = 23;
  local.tm_min = 59;
  local.tm_sec = 58;
  // A negative value lets mktime work out whether daylight saving applies, so the hour stays 23 in
  // the local zone.
  local.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

TEST(MoveAside, TakesADatedNameAndNeverReplacesAnEarlierCopy) {
  testing_support::TempDir dir;
  const std::string path = dir.file("a0sd45.dat");
  const std::string dated = path + ".damaged-20261231-235958";
  // Every round passes the same second, so all three want the same dated name: the first gets it
  // bare, the next two get -2 and -3.
  for (const char* bytes : {"first", "second", "third"}) {
    put(path, bytes);
    const auto moved = engine::io::moveAside(path, "damaged", newYearsEve());
    ASSERT_TRUE(moved.status.ok()) << moved.status.message;
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(contents(moved.copy), bytes);
  }
  EXPECT_EQ(contents(dated), "first");
  EXPECT_EQ(contents(dated + "-2"), "second");
  EXPECT_EQ(contents(dated + "-3"), "third");
}

TEST(MoveAside, MovesALinksTargetAndKeepsTheLink) {
  testing_support::TempDir dir;
  fs::create_directory(dir.file("synced"));
  put(dir.file("synced/a0sd45.dat"), "broken");
  // The link's target is relative to the link's own folder, so the copy is expected inside synced,
  // beside the real file. After the move the link points at nothing; is_symlink looks at the link
  // itself and still finds it.
  fs::create_symlink("synced/a0sd45.dat", dir.file("a0sd45.dat"));
  const auto moved = engine::io::moveAside(dir.file("a0sd45.dat"), "damaged", newYearsEve());
  ASSERT_TRUE(moved.status.ok()) << moved.status.message;
  EXPECT_EQ(moved.copy, dir.file("synced/a0sd45.dat.damaged-20261231-235958"));
  EXPECT_EQ(contents(moved.copy), "broken");
  EXPECT_TRUE(fs::is_symlink(dir.file("a0sd45.dat")));
}

TEST(MoveAside, LeavesWhatIsNotARegularFileWhereItIs) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.file("folder"));
  // A link that names itself can never be resolved.
  fs::create_symlink("loop", dir.file("loop"));
  const std::pair<std::string, FileError> cases[] = {
      {dir.file("fifo"), FileError::NotRegular},
      {dir.file("folder"), FileError::NotRegular},
      {dir.file("loop"), FileError::SymlinkLoop},
      {dir.file("missing"), FileError::Missing},
  };
  for (const auto& [path, want] : cases) {
    const auto moved = engine::io::moveAside(path, "damaged", newYearsEve());
    EXPECT_EQ(moved.status.error, want) << path << ": " << moved.status.message;
    EXPECT_TRUE(moved.copy.empty());
  }
  // The fifo, the folder and the loop are still there, and the missing path has created nothing.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 3);
}

}  // namespace
