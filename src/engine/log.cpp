/*
 * Formats each log line once and hands it to stderr, an append-only file and the attached sinks. A
 * line first passes the calling thread's innermost repeat limit, then is echoed and written to the
 * file under the mutex, and finally reaches copies of the sinks after the lock is released. The
 * file has one byte cap for info and warnings and a higher one for errors; past the higher cap, or
 * on a failed write, it is closed.
 */
#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "engine/io/utf8.h"

namespace engine {
namespace {

// Opens path for appending without ever blocking; -1 with a reason when it is not a regular
// file. *size gets the file's size.
int openForAppend(const std::string& path, long* size, std::string& why) {
  // O_NONBLOCK makes a FIFO without a reader fail with ENXIO instead of waiting for one; a FIFO
  // that has a reader opens and is turned away by the fstat check below.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    why = errno == ELOOP   ? "a symlink loop"
          : errno == ENXIO ? "a FIFO"  // a FIFO with no reader
                           : std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return -1;
  }
  *size = static_cast<long>(st.st_size);
  return fd;
}

bool writeAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop continues from done.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The innermost RepeatLimit of this thread, if any.
thread_local RepeatLimit* currentLimit = nullptr;

}  // namespace

const char* logLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "?";
}

Log::~Log() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

void Log::write(LogLevel level, const std::string& line) {
  // Needs no lock, since currentLimit belongs to this thread. Only the innermost limit is asked,
  // so an outer one does not count lines written inside a nested scope.
  if (level != LogLevel::Error && currentLimit != nullptr && &currentLimit->log_ == this &&
      !currentLimit->pass()) {
    return;
  }
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(mutex_);
    const std::string text = std::string("[") + logLevelName(level) + "] " + line + "\n";
    if (echo_) {
      std::fputs(text.c_str(), stderr);
    }
    writeToFile(level, text);
    for (auto& [id, sink] : sinks_) {
      sinks.push_back(sink);
    }
  }
  // Sinks run outside the lock so a sink may log again without deadlock.
  for (auto& sink : sinks) {
    sink(level, line);
  }
}

void Log::writeToFile(LogLevel level, const std::string& text) {
  if (fd_ < 0) {
    return;
  }
  // With 8388600 bytes written, a 20-byte warning would reach 8388620, past the 8388608 cap: the
  // notice goes out once and the warning is dropped, as is every later one, however short. A
  // 20-byte error is still written, up to 9437184.
  const long after = fileBytes_ + static_cast<long>(text.size());
  const bool error = level == LogLevel::Error;
  if (!error && (fullForWarnings_ || after > kMaxFileBytes)) {
    if (!fullForWarnings_) {
      fullForWarnings_ = true;
      writeAll(fd_,
               "[warning] the log file is full; later info and warnings only on stderr, errors "
               "still here\n");
    }
    return;
  }
  if (after > kMaxFileBytes + kErrorReserveBytes || !writeAll(fd_, text)) {
    // Full even for errors (or failing): a last line says so, later lines go to stderr only.
    writeAll(fd_, "[warning] the log file is full or failing; later lines only on stderr\n");
    ::close(fd_);
    fd_ = -1;
    return;
  }
  fileBytes_ = after;
}

bool Log::openFile(const std::string& path) {
  std::string why;
  long size = 0;
  int fd = openForAppend(path, &size, why);
  if (fd >= 0 && size > kMaxFileBytes) {
    // The last session's lines are kept in "<path>.1"; older ones go.
    ::close(fd);
    std::error_code ec;
    std::filesystem::rename(path, path + ".1", ec);
    fd = ec ? -1 : openForAppend(path, &size, why);
    if (ec) {
      why = "too large and cannot be moved aside (" + ec.message() + ")";
    }
  }
  if (fd < 0) {
    // write takes mutex_, which is not recursive, so this must come before the lock below. A file
    // opened earlier stays in use.
    write(LogLevel::Warning, "cannot use the log file " + io::toValidUtf8(path) + " (" + why +
                                 "); logging to stderr only");
    return false;
  }
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
  // Bytes already in the file do not count towards the caps.
  fileBytes_ = 0;
  fullForWarnings_ = false;
  return true;
}

void Log::setEcho(bool echo) {
  std::lock_guard lock(mutex_);
  echo_ = echo;
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(mutex_);
  const int id = nextSinkId_++;
  sinks_.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [id](const auto& entry) { return entry.first == id; });
}

RepeatLimit::RepeatLimit(Log& log, std::string what)
    : log_(log), what_(std::move(what)), outer_(currentLimit) {
  currentLimit = this;
}

RepeatLimit::~RepeatLimit() {
  // Must precede the summary, which this limit's own pass() would otherwise hold back. After 12
  // warnings, 5 were shown and the summary reports 7; an outer limit on the same log counts it as
  // one line.
  currentLimit = outer_;
  if (held_ > 0) {
    log_.warning(what_ + ": " + std::to_string(held_) + " more lines like the " +
                 std::to_string(kShown) + " above were not logged");
  }
}

bool RepeatLimit::pass() {
  if (shown_ < kShown) {
    ++shown_;
    return true;
  }
  ++held_;
  return false;
}

}  // namespace engine
