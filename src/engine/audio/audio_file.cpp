/*
 * Owns the descriptor of one regular file. open() checks the type on the open descriptor instead
 * of the path, so the file checked is the file read. A descriptor of -1 means closed, and moving
 * from an object or calling release() leaves it that way, so that each descriptor has one owner.
 */
#include "engine/audio/audio_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace engine {

AudioFile AudioFile::open(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) {
      *error = std::move(why);
    }
    return AudioFile();
  };
  // c_str() would end at an embedded NUL and open a different file from the one named.
  if (path.empty() || path.find('\0') != std::string::npos) {
    return fail("not a usable file path");
  }
  // Non-blocking, so opening a FIFO returns at once instead of waiting for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // Copied first, because building the messages may overwrite errno.
    const int e = errno;
    if (e == ELOOP) {
      return fail(path + " is a symbolic link loop");
    }
    if (e == ENOENT) {
      return fail("no such file: " + path);
    }
    return fail("cannot open " + path + ": " + std::strerror(e));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return fail(path +
                (S_ISDIR(info.st_mode) ? " is a folder, not a file" : " is not a regular file"));
  }
  // Reads of a regular file never wait for a writer; the flag goes so nothing is surprised.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) {
    ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  AudioFile file;
  file.fd_ = fd;
  file.size_ = static_cast<std::uint64_t>(info.st_size);
  return file;
}

AudioFile::AudioFile(AudioFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0)) {}

AudioFile& AudioFile::operator=(AudioFile&& other) noexcept {
  if (this != &other) {
    // The descriptor held so far would leak if it were overwritten. The self check above keeps an
    // object from closing its own.
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

AudioFile::~AudioFile() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

std::size_t AudioFile::readAt(std::uint64_t offset, void* buffer, std::size_t n) const {
  if (fd_ < 0 || buffer == nullptr) {
    return 0;
  }
  std::size_t done = 0;
  auto* out = static_cast<char*>(buffer);
  // pread may return less than asked. With n = 100 at offset 40, a first read of 60 bytes
  // continues at offset 100 for the other 40. An interrupted call is retried; the end of the file
  // or an error stops the loop, keeping what was read so far.
  while (done < n) {
    const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

int AudioFile::release() {
  size_ = 0;
  // Leaves -1 behind, so the destructor does not close what the caller now owns.
  return std::exchange(fd_, -1);
}

}  // namespace engine
