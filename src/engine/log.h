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
  // most this much info and warnings to it (a runaway loop must not fill the disk).
  static constexpr long kMaxFileBytes = 8L << 20;
  // Room kept beyond kMaxFileBytes for errors only, so a save failure late in a session that
  // logged a flood of warnings still reaches the file.
  static constexpr long kErrorReserveBytes = 1L << 20;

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
  friend class RepeatLimit;
  // Writes one line to the file within the caps; called under mutex_.
  void writeToFile(LogLevel level, const std::string& text);

  std::mutex mutex_;
  int fd_ = -1;
  long fileBytes_ = 0;            // written to the file this session
  bool fullForWarnings_ = false;  // past kMaxFileBytes: only errors still go to the file
  bool echo_ = true;
  int nextSinkId_ = 1;
  std::vector<std::pair<int, Sink>> sinks_;
};

const char* logLevelName(LogLevel level);

// While one lives, the info and warning lines that its thread writes to its log go out only for
// the first kShown of them; the rest are counted, and the end of the scope writes one line with
// the count. Errors always go out. A walk over a big folder then leaves a few examples and a
// total instead of one line per unreadable file. Scopes nest; each belongs to the thread that
// made it.
class RepeatLimit {
 public:
  static constexpr long kShown = 5;
  // what names the work in the summary line ("music scan", "tag reads").
  RepeatLimit(Log& log, std::string what);
  ~RepeatLimit();
  RepeatLimit(const RepeatLimit&) = delete;
  RepeatLimit& operator=(const RepeatLimit&) = delete;

  // Lines held back so far.
  long held() const { return held_; }

 private:
  friend class Log;
  // True when the line may go out; counts it otherwise.
  bool pass();

  Log& log_;
  std::string what_;
  RepeatLimit* outer_;
  long shown_ = 0;
  long held_ = 0;
};

}  // namespace engine
