/*
 * Reads whole files into memory and replaces them whole, using POSIX calls and turning errno
 * values into a FileStatus whose message starts with the path the caller gave. A read opens first
 * and then checks the open descriptor. A write resolves links, checks what stands at the end,
 * fills a temporary file beside it and renames that over the target. Descriptors belong to Fd, so
 * an early return closes them. The one piece of state kept between calls is the counter that goes
 * into temporary names.
 */
#include "engine/io/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

#include "engine/io/path_join.h"
#include "engine/io/temp_files.h"
#include "engine/io/utf8.h"

namespace engine::io {
namespace {

constexpr int kMaxLinkHops = 40;  // as the kernel's own limit

// ENOTDIR counts as Missing because a plain file standing where a folder is expected means nothing
// can exist below it. Codes not listed become Failed, so an unfamiliar error is not mistaken for
// an absent file.
FileError classify(int err) {
  switch (err) {
    case ENOENT:
    case ENOTDIR:
      return FileError::Missing;
    case EACCES:
    case EPERM:
      return FileError::Denied;
    case ELOOP:
      return FileError::SymlinkLoop;
    case ENOSPC:
    case EDQUOT:
      return FileError::NoSpace;
    default:
      return FileError::Failed;
  }
}

FileStatus failure(FileError error, const std::string& path, const std::string& what) {
  return {error, toValidUtf8(path) + ": " + what};
}

// Takes the error as a value, so a caller can save errno before cleanup calls overwrite it.
FileStatus systemFailure(const std::string& path, const std::string& doing, int err) {
  return failure(
      classify(err), path,
      doing + " failed (" + std::error_code(err, std::generic_category()).message() + ")");
}

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a plain file";
}

// Works on the text alone: "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string parentOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Sole owner of a descriptor; a negative number means there is none. Copying is disabled because
// two owners would close the same number twice, and by then it could belong to another file.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result (a failed close can mean lost data on NFS).
  int close() {
    const int r = ::close(fd_);
    // Cleared even when the close failed, so the destructor does not close a number that may have
    // been handed out again.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

// One write may take only part of the bytes, so the loop goes on from where it stopped: if 4 of 10
// bytes went out, the next call offers 6 from offset 4. An interrupted call is simply repeated.
bool writeAll(int fd, const std::string& bytes, int& err) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    // A write that takes nothing would keep the loop running forever, so it is reported as a full
    // disk.
    if (n == 0) {
      err = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

const char* fileErrorName(FileError error) {
  switch (error) {
    case FileError::None:
      return "ok";
    case FileError::Missing:
      return "missing";
    case FileError::Denied:
      return "permission denied";
    case FileError::SymlinkLoop:
      return "a symlink loop";
    case FileError::NotRegular:
      return "not a regular file";
    case FileError::TooLarge:
      return "too large";
    case FileError::NoSpace:
      return "no space left";
    case FileError::Failed:
      return "failed";
  }
  return "failed";
}

FileStatus followLinks(const std::string& path, std::string& target) {
  target = path;
  for (int hop = 0;; ++hop) {
    // After 40 links the name reached is still looked up and may be a plain file; following a 41st
    // link makes hop 41 and ends here.
    if (hop > kMaxLinkHops) {
      return failure(FileError::SymlinkLoop, path, "a symlink loop");
    }
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0) {
      const int err = errno;
      if (err == ENOENT) return {};  // a new file (or a dangling link's target)
      return systemFailure(path, "looking up", err);
    }
    if (!S_ISLNK(st.st_mode)) {
      return {};
    }
    std::string link(4096, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    // readlink cuts a long name without saying so, so a completely filled buffer is treated as too
    // long instead of following a shortened name.
    if (n < 0 || static_cast<size_t>(n) >= link.size()) {
      return systemFailure(path, "reading the link", n < 0 ? errno : ENAMETOOLONG);
    }
    link.resize(static_cast<size_t>(n));
    target = link.front() == '/' ? link : joinPath(parentOf(target), link);
  }
}

ReadResult readRegularFile(const std::string& path, uint64_t maxBytes) {
  ReadResult result;
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) {
    // Saved at once, since building the message could change errno.
    const int err = errno;
    result.status = err == ENOENT || err == ENOTDIR ? failure(FileError::Missing, path, "missing")
                    : err == ELOOP ? failure(FileError::SymlinkLoop, path, "a symlink loop")
                                   : systemFailure(path, "opening", err);
    return result;
  }
  struct stat st {};
  // Asks about the open descriptor, not the path, so the file checked is the one read even if the
  // name is pointed elsewhere meanwhile.
  if (::fstat(fd.get(), &st) != 0) {
    result.status = systemFailure(path, "reading", errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.status = failure(FileError::NotRegular, path,
                            std::string("not a regular file (") + kindOf(st.st_mode) + ")");
    return result;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    result.status = failure(FileError::TooLarge, path,
                            "too large (" + std::to_string(st.st_size) + " bytes, at most " +
                                std::to_string(maxBytes) + ")");
    return result;
  }
  // Comes after the size check, so the memory reserved is bounded by maxBytes.
  result.bytes.reserve(static_cast<size_t>(st.st_size));
  char chunk[1 << 16];
  // Reads until end of file instead of trusting st_size, because the file can grow or shrink after
  // the check.
  for (;;) {
    const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      result.status = systemFailure(path, "reading", errno);
      result.bytes.clear();
      return result;
    }
    if (n == 0) break;
    // Tested before appending. With a limit of 100000, a first chunk of 65536 fits, but 40000 more
    // would make 105536 and the read is refused.
    if (result.bytes.size() + static_cast<uint64_t>(n) > maxBytes) {
      result.bytes.clear();
      result.status = failure(FileError::TooLarge, path,
                              "too large (more than " + std::to_string(maxBytes) + " bytes)");
      return result;
    }
    result.bytes.append(chunk, static_cast<size_t>(n));
  }
  return result;
}

FileStatus writeFileAtomically(const std::string& path, const std::string& bytes,
                               const WriteOptions& options) {
  if (path.empty()) {
    return failure(FileError::Missing, path, "no file name");
  }
  // Follow links to the file that is really replaced, so a symlinked file stays a link.
  std::string target;
  if (FileStatus followed = followLinks(path, target); !followed.ok()) {
    return followed;
  }
  struct stat st {};
  bool exists = false;
  if (::lstat(target.c_str(), &st) == 0) {
    exists = true;
  } else if (errno != ENOENT) {
    return systemFailure(path, "looking up", errno);
  }
  if (exists && !S_ISREG(st.st_mode)) {
    return failure(FileError::NotRegular, path,
                   std::string("not a regular file (") + kindOf(st.st_mode) + "), left alone");
  }

  // The process id tells processes apart and the counter tells calls within one process apart,
  // including calls from several threads.
  static std::atomic<unsigned> counter{0};
  const std::string folder = parentOf(target);
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole name is kept.
  const std::string base = target.substr(target.find_last_of('/') + 1);
  const std::string temp =
      joinPath(folder, tempFileName(base, static_cast<long>(::getpid()), counter.fetch_add(1)));
  // O_EXCL makes the open fail if the name is already there, so another file is never overwritten.
  Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666));
  if (fd.get() < 0) {
    return systemFailure(path, "creating a temporary file", errno);
  }
  // The err argument is read before close and unlink run, so the message names the first failure
  // and not one from the cleanup.
  const auto abandon = [&](const char* doing, int err) {
    fd.close();
    ::unlink(temp.c_str());
    return systemFailure(path, doing, err);
  };
  // The mask drops the file type bits: 0100644 becomes 0644. fchmod is needed because the mode
  // given to open is reduced by the umask.
  if (exists && ::fchmod(fd.get(), st.st_mode & 07777) != 0) {
    return abandon("keeping the permissions", errno);
  }
  int err = 0;
  if (!writeAll(fd.get(), bytes, err)) {
    return abandon("writing", err);
  }
  if (options.sync && ::fsync(fd.get()) != 0) {
    return abandon("flushing", errno);
  }
  // Closed before the rename so that a late write error still leaves the old file in place. The
  // descriptor is gone from here on, so the failures below unlink by hand instead of calling
  // abandon.
  if (fd.close() != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return systemFailure(path, "closing", err);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    err = errno;
    ::unlink(temp.c_str());
    return systemFailure(path, "replacing", err);
  }
  // The rename is done by now, so an error returned from this block means the new contents are
  // visible but may not survive a crash.
  if (options.sync) {
    Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Some file systems cannot flush a folder (EINVAL); the data itself is already safe.
    if (dir.get() >= 0 && ::fsync(dir.get()) != 0 && errno != EINVAL) {
      return systemFailure(path, "flushing the folder", errno);
    }
  }
  return {};
}

}  // namespace engine::io
