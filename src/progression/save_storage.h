#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace engine {
class Log;
class PlayerNotices;
}  // namespace engine

// Where the save file lives and where its problems are reported. The program sets it once at
// start-up (tests per case); the log and the notices must outlive every later LoadFile and
// SaveFile.
struct SaveStorage {
  std::string dataFolder;  // empty: nothing is read or written
  engine::Log* log = nullptr;
  // Where the player hears of a save file that cannot be read or written (none: log only).
  engine::PlayerNotices* notices = nullptr;
  // Another instance holds the data folder: the file is read but never written or copied.
  bool readOnly = false;
  // Flush each write to the disk before it replaces the old file (off only in benchmarks).
  bool sync = true;
  // The time that names the copy of a damaged file (none: the system clock).
  std::function<std::chrono::system_clock::time_point()> now = nullptr;
};
