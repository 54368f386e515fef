#pragma once

#include <cstdint>
#include <string>

namespace engine::io {

// Why a file could not be read or written. Callers tell "missing" (nothing there: start
// fresh) from every other kind (something is there that we could not use: never write over
// it, keep what is in memory, tell the player).
enum class FileError {
  None,
  Missing,      // no such file (or a folder on the way is missing)
  Denied,       // permissions
  SymlinkLoop,  // too many levels of symbolic links
  NotRegular,   // a FIFO, device, socket or folder
  TooLarge,     // above the caller's limit
  NoSpace,      // the disk or the quota is full
  Failed,       // any other failure of the system (EIO, read-only file system, ...)
};

// "missing", "permission denied", "a symlink loop", "not a regular file", "too large",
// "no space left", "failed".
const char* fileErrorName(FileError error);

// The result of a file operation. message is ready for the log: the path (non-UTF-8 bytes
// replaced) and what went wrong, e.g. "/home/a/prefs.json: not a regular file (a FIFO)".
struct FileStatus {
  FileError error = FileError::None;
  std::string message;
  bool ok() const { return error == FileError::None; }
  explicit operator bool() const { return ok(); }
};

struct ReadResult {
  std::string bytes;  // the whole file when status is ok
  FileStatus status;
  bool ok() const { return status.ok(); }
};

// Reads a whole regular file of at most maxBytes. Never blocks and never follows a symlink
// loop: the file is opened non-blocking (a FIFO with no writer cannot hold up the caller) and
// anything that is not a regular file is refused before reading. Symlinks to regular files
// are followed. A file that grows past maxBytes while being read is refused as TooLarge.
ReadResult readRegularFile(const std::string& path, uint64_t maxBytes);

// The file path finally names: symlinks followed one by one (a relative link from its own
// folder), at most as many as the kernel allows (more is SymlinkLoop). The end may be missing
// (the place of a new file).
FileStatus followLinks(const std::string& path, std::string& target);

struct WriteOptions {
  // fsync the file before the rename and the folder after it, so a crash leaves the old or
  // the new contents, never a torn or empty file. Off only for benchmarks and throwaway files.
  bool sync = true;
};

// Replaces the contents of path with bytes so that readers (and a crash) see the old file or
// the new one, never a mix: a temporary file in the same folder is written in full, flushed,
// and renamed over the target, then the folder is flushed. When path is a symlink the link's
// final target is replaced and the link stays a link. An existing target keeps its
// permission bits; a new file gets 0666 less the umask. Refused without touching anything:
// a target that exists but is not a regular file (NotRegular), a symlink loop. Every failure
// (ENOSPC, EIO, a failed close or rename) is returned and the temporary file removed; ok()
// means the new contents are in place.
FileStatus writeFileAtomically(const std::string& path, const std::string& bytes,
                               const WriteOptions& options = {});

}  // namespace engine::io
