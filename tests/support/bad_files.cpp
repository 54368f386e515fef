/*
 * Makes files that a reader has to refuse and lets tests read them with an ordinary user's rights.
 * The table pairs each kind with the expected message, makeBadFile creates one on disk, and
 * FileAccessAsUser changes the thread's filesystem user id while it lives.
 */
#include "support/bad_files.h"

#include <fcntl.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace testing_support {

namespace fs = std::filesystem;

namespace {

constexpr unsigned kNobody = 65534;

// Throws, so that a test cannot carry on without its fixture.
void check(bool ok, const std::string& what) {
  if (!ok) {
    throw std::runtime_error("bad file fixture: " + what);
  }
}

}  // namespace

const std::vector<BadFileCase>& badFileCases() {
  static const std::vector<BadFileCase> kCases = {
      {BadFileKind::SymlinkLoop, "symlink loop", "a symlink loop"},
      {BadFileKind::Fifo, "FIFO", "not a regular file (a FIFO)"},
      {BadFileKind::Folder, "folder", "not a regular file (a folder)"},
      {BadFileKind::Unreadable, "unreadable", "Permission denied"},
      {BadFileKind::Huge, "huge", "too large"},
  };
  return kCases;
}

void makeBadFile(const fs::path& path, BadFileKind kind, uint64_t hugeBytes) {
  switch (kind) {
    case BadFileKind::SymlinkLoop:
      // The target is the bare file name, which resolves in the link's own folder and so leads
      // back to the link.
      fs::create_symlink(path.filename(), path);
      break;
    case BadFileKind::Fifo:
      check(::mkfifo(path.c_str(), 0644) == 0, "mkfifo " + path.string());
      break;
    case BadFileKind::Folder:
      fs::create_directories(path);
      break;
    case BadFileKind::Unreadable:
      std::ofstream(path) << "{}";
      // The rights go last, since the content could not be written without them.
      fs::permissions(path, fs::perms::none);
      break;
    case BadFileKind::Huge: {
      std::ofstream(path) << "{";
      fs::resize_file(path, hugeBytes);  // sparse: takes no room on the disk
      break;
    }
  }
}

FileAccessAsUser::FileAccessAsUser()
    : previous_(static_cast<unsigned>(::setfsuid(::geteuid() == 0 ? kNobody : ::geteuid()))) {}

// setfsuid returned the former id in the constructor, and it is put back here.
FileAccessAsUser::~FileAccessAsUser() { ::setfsuid(previous_); }

}  // namespace testing_support
