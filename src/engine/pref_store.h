#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#include "engine/pref_file_format.h"

namespace engine {

class Log;
class PlayerNotices;

// Typed key-value store (int, float, text) kept in a JSON file (format in pref_file_format.h).
// Never loses what the player had:
// - a file that cannot be read (permissions, a FIFO, a folder, a symlink loop, a huge file, a
//   newer format) is left alone and never written; the values live in memory for the session,
//   the log says why and the player is told once;
// - a corrupt file is moved aside (kept as "prefs.json.corrupt-YYYYmmdd-HHMMSS", never over an
//   earlier copy) and the store starts empty;
// - writes are atomic (temporary file, fsync, rename) and go through a symlinked file to its
//   target, so the link stays;
// - a folder that cannot be written keeps the values in memory with one warning and a notice.
// Texts are bytes, stored and read back exactly. Thread-safe: a scene building on a loading
// thread reads and writes it while the main thread does.
class PrefStore {
 public:
  enum class Type { Int, Float, String };
  // What open() found.
  enum class FileState {
    Memory,      // no file: open("") or never opened
    Missing,     // nothing there yet; the first save creates it
    Loaded,      // read
    MovedAside,  // corrupt: moved aside, the store started empty
    Unreadable,  // there but unusable: left alone and never written this session
  };
  // Larger files are not read (and so not written over): no real preference file comes near.
  static constexpr uint64_t kMaxFileBytes = 4u << 20;
  // Longer texts are refused by setString, so the file always stays readable.
  static constexpr size_t kMaxTextBytes = 64u << 10;

  // log and notices may be null; both must outlive the store.
  explicit PrefStore(Log* log = nullptr, PlayerNotices* notices = nullptr)
      : log_(log), notices_(notices) {}

  // Reads the file at path (missing = empty store); later saves write there. Empty path = memory.
  void open(const std::string& path);
  std::string path() const;
  FileState fileState() const;
  // No save touches the file any more this session (another game owns the data folder).
  void setReadOnly();
  // True when save() may write the file.
  bool writable() const;

  bool hasKey(const std::string& key) const;
  std::optional<Type> typeOf(const std::string& key) const;
  // A missing key, or one holding another type, gives the fallback.
  int getInt(const std::string& key, int fallback = 0) const;
  float getFloat(const std::string& key, float fallback = 0.0f) const;
  std::string getString(const std::string& key, const std::string& fallback = "") const;
  void setInt(const std::string& key, int value);
  // +-infinity is stored as the largest float of that sign and NaN is refused (the key keeps
  // its value), each with a warning: a file holds finite numbers only.
  void setFloat(const std::string& key, float value);
  // Any bytes up to kMaxTextBytes (longer texts are refused with a warning).
  void setString(const std::string& key, const std::string& value);
  void deleteKey(const std::string& key);
  void deleteAll();
  size_t size() const;

  bool dirty() const;
  // Writes the file when something changed and the file is writable. False when changes are
  // not on disk (the write failed, or the file is read-only or unreadable this session); a
  // store without a file has nothing to write and gives true.
  bool save();

 private:
  // The private members run with mutex_ held.
  bool writableLocked() const {
    return !path_.empty() && !readOnly_ && state_ != FileState::Unreadable;
  }
  void set(const std::string& key, PrefValue value);
  void warn(const std::string& line) const;
  // Warns about a refused or changed value once per key, however often it is set.
  void warnOnce(const std::string& key, const std::string& line);
  void tellPlayer(const char* id, const std::string& english, const std::string& spanish);
  void markUnreadable(const std::string& reason);
  bool moveAside(const std::string& reason);

  mutable std::mutex mutex_;
  Log* log_;
  PlayerNotices* notices_;
  std::string path_;
  FileState state_ = FileState::Memory;
  std::map<std::string, PrefValue> values_;
  // Entries of the file we could not read, written back as they were.
  std::map<std::string, std::string> unreadEntries_;
  bool readOnly_ = false;
  bool dirty_ = false;
  bool writeFailedReported_ = false;
  std::set<std::string> warnedKeys_;
};

}  // namespace engine
