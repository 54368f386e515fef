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

  void info(const std::string& line) { write(LogLevel::Info, line); }
  void warning(const std::string& line) { write(LogLevel::Warning, line); }
  void error(const std::string& line) { write(LogLevel::Error, line); }
  void write(LogLevel level, const std::string& line);

  // Appends every later line to this file; a file that cannot be opened is reported once.
  void openFile(const std::string& path);
  // Mirrors lines to stderr (on by default).
  void setEcho(bool echo);
  // Returns an id for removeSink.
  int addSink(Sink sink);
  void removeSink(int id);

 private:
  std::mutex mutex_;
  std::string filePath_;
  bool echo_ = true;
  int nextSinkId_ = 1;
  std::vector<std::pair<int, Sink>> sinks_;
};

const char* logLevelName(LogLevel level);

}  // namespace engine
