/*
 * Exercises reading and replacing files on a real file system, with the awkward cases made through
 * POSIX calls: FIFOs, devices, symlink loops, locked files and a write that fails part way. Each
 * test works in its own temporary folder and compares the returned FileError, the message and what
 * is left on disk. The write tests also list the folder, since a replacement must leave no extra
 * file there whether it succeeds or fails.
 */
#include "engine/io/file_io.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "support/headless_engine.h"

namespace {

namespace fs = std::filesystem;
using engine::io::FileError;

// Creates or truncates the file. The stream is a temporary, so it is flushed and closed by the end
// of the statement and the text can be read back at once.
void put(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string contents(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Everything in the folder, to see that no temporary file is left behind.
std::vector<std::string> listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  // directory_iterator promises no order, so the names are sorted to compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ReadRegularFile, EachKindOfFileHasItsOwnAnswerAndNothingBlocks) {
  testing_support::TempDir dir;
  put(dir.file("plain"), "hello");
  // One byte over the limit of 100 passed to the reads below.
  put(dir.file("big"), std::string(101, 'x'));
  fs::create_directory(dir.file("folder"));
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);  // no writer: opening must not wait
  // Relative link targets are resolved from the folder holding the link, so these two point at
  // each other.
  fs::create_symlink("loop_b", dir.file("loop_a"));
  fs::create_symlink("loop_a", dir.file("loop_b"));
  fs::create_symlink("plain", dir.file("link"));
  put(dir.file("caf\xe9"), "latin-1 name");
  struct Case {
    std::string path;
    FileError want;
    const char* bytesOrMessage;
  };
  // "plain/below" treats a file as a folder; the system reports that differently from an absent
  // name, yet callers get Missing for both. /dev/zero would supply bytes without end if it were
  // read.
  const Case cases[] = {
      {dir.file("plain"), FileError::None, "hello"},
      {dir.file("link"), FileError::None, "hello"},
      {dir.file("caf\xe9"), FileError::None, "latin-1 name"},
      {dir.file("empty-name-missing"), FileError::Missing, "missing"},
      {dir.file("plain/below"), FileError::Missing, "missing"},
      {dir.file("folder"), FileError::NotRegular, "not a regular file (a folder)"},
      {dir.file("fifo"), FileError::NotRegular, "not a regular file (a FIFO)"},
      {"/dev/zero", FileError::NotRegular, "(a device)"},
      {dir.file("loop_a"), FileError::SymlinkLoop, "a symlink loop"},
      {dir.file("big"), FileError::TooLarge, "too large (101 bytes, at most 100)"},
  };
  for (const Case& c : cases) {
    const auto r = engine::io::readRegularFile(c.path, 100);
    EXPECT_EQ(r.status.error, c.want) << c.path << ": " << r.status.message;
    if (c.want == FileError::None) {
      EXPECT_EQ(r.bytes, c.bytesOrMessage);
    } else {
      // A failed read returns no bytes, not even the part that would fit under the limit.
      EXPECT_TRUE(r.bytes.empty());
      EXPECT_NE(r.status.message.find(c.bytesOrMessage), std::string::npos) << r.status.message;
    }
  }
  // Messages are safe to log: the Latin-1 byte of a name is replaced.
  const auto r = engine::io::readRegularFile(dir.file("caf\xe9/x"), 100);
  EXPECT_NE(r.status.message.find("caf\xEF\xBF\xBD"), std::string::npos) << r.status.message;
}

TEST(ReadRegularFile, UnreadableIsNotMissing) {
  testing_support::TempDir dir;
  put(dir.file("locked"), "secret");
  // The folder is opened to everybody so that the child, running as another user, can reach the
  // file. The refusal then comes from the file's own mode.
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir.file("locked"), fs::perms::none);
  if (::geteuid() != 0) {
    EXPECT_EQ(engine::io::readRegularFile(dir.file("locked"), 100).status.error, FileError::Denied);
    return;
  }
  // Permissions do not stop root: read as an ordinary user in a child process.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group must change first: once setuid has given up root, setgid would be refused. Leaving
    // through _exit keeps the child from running the exit handlers and destructors it copied from
    // the test process.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const auto r = engine::io::readRegularFile(dir.file("locked"), 100);
    ::_exit(r.status.error == FileError::Denied && r.bytes.empty() ? 0 : 1);
  }
  int status = 0;
  // The child reports through its exit code: 0 for the expected refusal, 1 for any other result, 3
  // if it could not change user.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "3: could not become an ordinary user";
}

TEST(WriteFileAtomically, ReplacesContentsKeepsModeAndLeavesNoTemporaryFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("prefs.json");
  ASSERT_TRUE(engine::io::writeFileAtomically(path, "one"));
  EXPECT_EQ(contents(path), "one");
  // Sets mode 0600, so the check below shows that the second write carries over the old file's
  // permissions instead of giving the new contents default ones.
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(engine::io::writeFileAtomically(path, "two", {.sync = false}));
  EXPECT_EQ(contents(path), "two");
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"prefs.json"});
}

TEST(WriteFileAtomically, ASymlinkedFileStaysALinkAndItsTargetChanges) {
  testing_support::TempDir dir;
  fs::create_directory(dir.file("real"));
  put(dir.file("real/prefs.json"), "old");
  fs::create_symlink("real/prefs.json", dir.file("prefs.json"));
  // This target does not exist yet, but its folder does. The write must create real/new.json and
  // keep the link.
  fs::create_symlink("real/new.json", dir.file("dangling.json"));
  ASSERT_TRUE(engine::io::writeFileAtomically(dir.file("prefs.json"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir.file("prefs.json")));
  EXPECT_EQ(contents(dir.file("real/prefs.json")), "new");
  ASSERT_TRUE(engine::io::writeFileAtomically(dir.file("dangling.json"), "made"));
  EXPECT_TRUE(fs::is_symlink(dir.file("dangling.json")));
  EXPECT_EQ(contents(dir.file("real/new.json")), "made");
}

// Replacing by rename would swap a FIFO or device for a regular file, so the kind of an existing
// path has to be checked first. A missing parent folder is reported, not created.
TEST(WriteFileAtomically, RefusesWhatItMustNotReplace) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  fs::create_directory(dir.file("folder"));
  fs::create_symlink("loop_b", dir.file("loop_a"));
  fs::create_symlink("loop_a", dir.file("loop_b"));
  const std::pair<std::string, FileError> cases[] = {
      {dir.file("fifo"), FileError::NotRegular},
      {dir.file("folder"), FileError::NotRegular},
      {dir.file("loop_a"), FileError::SymlinkLoop},
      {dir.file("no/such/folder/file"), FileError::Missing},
      {"/dev/full", FileError::NotRegular},
      {"", FileError::Missing},
  };
  for (const auto& [path, want] : cases) {
    const auto status = engine::io::writeFileAtomically(path, "x");
    EXPECT_EQ(status.error, want) << path << ": " << status.message;
    EXPECT_FALSE(status.ok());
  }
  EXPECT_TRUE(fs::is_fifo(dir.file("fifo")));
  // The folder listing shows that no refused write left a temporary file behind and that "no" was
  // not created.
  EXPECT_EQ(listing(dir.path()), (std::vector<std::string>{"fifo", "folder", "loop_a", "loop_b"}));
}

TEST(WriteFileAtomically, AFailedWriteIsReportedAndKeepsTheOldFile) {
  testing_support::TempDir dir;
  const std::string path = dir.file("save.dat");
  put(path, "precious");
  // A file size limit makes write() fail part way, as a full disk would.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Passing the size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, write() returns an error that the code under test can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Just the soft limit is lowered, so an ordinary user can raise it again. 16 bytes leave room
  // for a partial write of the 1000.
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const auto status = engine::io::writeFileAtomically(path, std::string(1000, 'y'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  // The limit is lifted before the handler comes back, so the signal cannot strike in between.
  // Both happen before the checks, whose own output could otherwise run into the limit.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message.find("writing failed"), std::string::npos) << status.message;
  // The old contents survive because the new ones do not take the file's place until they are
  // completely written.
  EXPECT_EQ(contents(path), "precious");
  EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"save.dat"});
}

}  // namespace
