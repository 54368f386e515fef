#include "engine/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/io/utf8.h"

namespace engine {
namespace {

// Opens path for appending without ever blocking; -1 with a reason when it is not a regular
// file. *size gets the file's size.
int openForAppend(const std::string& path, long* size, std::string& why) {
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
  std::vector<Sink> sinks;
  {
    std::lock_guard lock(mutex_);
    const std::string text = std::string("[") + logLevelName(level) + "] " + line + "\n";
    if (echo_) {
      std::fputs(text.c_str(), stderr);
    }
    if (fd_ >= 0) {
      const long after = fileBytes_ + static_cast<long>(text.size());
      if (after > kMaxFileBytes || !writeAll(fd_, text)) {
        // Full (or failing): a last line says so, later lines go to stderr only.
        writeAll(fd_, "[warning] the log file is full or failing; later lines only on stderr\n");
        ::close(fd_);
        fd_ = -1;
      } else {
        fileBytes_ = after;
      }
    }
    for (auto& [id, sink] : sinks_) {
      sinks.push_back(sink);
    }
  }
  // Sinks run outside the lock so a sink may log again without deadlock.
  for (auto& sink : sinks) {
    sink(level, line);
  }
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
    write(LogLevel::Warning, "cannot use the log file " + io::toValidUtf8(path) + " (" + why +
                                 "); logging to stderr only");
    return false;
  }
  std::lock_guard lock(mutex_);
  if (fd_ >= 0) {
    ::close(fd_);
  }
  fd_ = fd;
  fileBytes_ = 0;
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

}  // namespace engine
