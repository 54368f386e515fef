#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

// Plain diagnostic lines to stderr, to an optional log file and to any attached sinks.
// Thread-safe: background loaders write to it too.
class Log {
 public:
  using Sink = std::function<void(LogLevel, const std::string&)>;
  // A log file above this size is moved to "<path>.1" when opened, and one session writes at
  // most this much to it (a runaway loop must not fill the disk).
  static constexpr long kMaxFileBytes = 8L << 20;

  Log() = default;
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;
  ~Log();

  void info(const std::string& line) { write(LogLevel::Info, line); }
  void warning(const std::string& line) { write(LogLevel::Warning, line); }
  void error(const std::string& line) { write(LogLevel::Error, line); }
  void write(LogLevel level, const std::string& line);

  // Appends every later line to this file. Only a regular file is used (a symlink to one is
  // followed): a FIFO, a folder or a symlink loop is refused without blocking, reported once,
  // and the lines go to stderr only. False when the file is not used.
  bool openFile(const std::string& path);
  // Mirrors lines to stderr (on by default).
  void setEcho(bool echo);
  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

 private:
  std::mutex mutex_;
  int fd_ = -1;
  long fileBytes_ = 0;  // written to the file this session
  bool echo_ = true;
  int nextSinkId_ = 1;
  std::vector<std::pair<int, Sink>> sinks_;
};

const char* logLevelName(LogLevel level);

}  // namespace engine
