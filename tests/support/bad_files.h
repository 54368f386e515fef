#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testing_support {

// Things a player's folder may hold where the game expects a file.
enum class BadFileKind { SymlinkLoop, Fifo, Folder, Unreadable, Huge };

struct BadFileCase {
  BadFileKind kind;
  const char* name;    // for SCOPED_TRACE
  const char* reason;  // a fragment of the message the file reader gives for it
};

// Every kind, with the reason the reader reports.
const std::vector<BadFileCase>& badFileCases();

// Puts a thing of that kind at path: a link to itself, a FIFO with no writer, a folder, a file
// with no read permission (see FileAccessAsUser), or a sparse file of hugeBytes.
void makeBadFile(const std::filesystem::path& path, BadFileKind kind,
                 uint64_t hugeBytes = uint64_t{64} << 20);

// While alive, this thread's file access is checked as an ordinary user, even when the tests
// run as root (whom permission bits do not stop), so an unreadable file really is unreadable.
class FileAccessAsUser {
 public:
  FileAccessAsUser();
  ~FileAccessAsUser();
  FileAccessAsUser(const FileAccessAsUser&) = delete;
  FileAccessAsUser& operator=(const FileAccessAsUser&) = delete;

 private:
  unsigned previous_;
};

}  // namespace testing_support
