#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/audio_fingerprinter.h"

namespace engine {

class Log;

// What identifies a file on disk without reading it: a changed file is fingerprinted again.
struct FileStamp {
  uint64_t size = 0;
  int64_t modifiedNs = 0;  // modification time, nanoseconds since the epoch
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the regular file at path; nothing (with *error) for anything else.
std::optional<FileStamp> stampOf(const std::string& path, std::string* error);

// The songs fingerprinted so far, by path and stamp, with their fingerprints so that another
// encoding of a known song can be recognised as that song. Kept as JSON in the data folder,
// at most kMaxEntries songs (the least recently used go first). Not thread-safe.
class SongIdentityCache {
 public:
  static constexpr std::size_t kMaxEntries = 600;
  static constexpr const char* kFileName = "song-identities.json";
  static constexpr const char* kFormat = "song-identities/1";
  // A cache file larger than this is damaged (kMaxEntries songs take about 1.5 MB).
  static constexpr uint64_t kMaxFileBytes = uint64_t{8} << 20;
  // The cache's file in dataDir; empty (a cache in memory only) when there is no data folder.
  static std::string pathIn(const std::string& dataDir);

  struct Entry {
    std::string path;
    FileStamp stamp;
    uint64_t identity = 0;
    Fingerprint fingerprint;
    uint64_t lastUse = 0;  // order of use, larger is more recent
  };

  // path empty: kept in memory only. writable false: the file is read but never written.
  SongIdentityCache(std::string path, bool writable, Log* log);

  // Reads the file. A damaged one is moved aside and logged and the cache starts empty; one
  // that cannot be read (a FIFO, no permission) is left alone and never written over.
  void load();
  // Writes the cache when it changed since the last write (atomically).
  void save();

  // The identity of path when it was fingerprinted with this stamp.
  std::optional<uint64_t> find(const std::string& path, const FileStamp& stamp);
  // The identity a new fingerprint stands for: a known song's when it matches one closely,
  // else its own. Remembered for path and stamp.
  uint64_t add(const std::string& path, const FileStamp& stamp, const Fingerprint& fingerprint);

  std::size_t size() const { return entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  Entry* entryFor(const std::string& path);
  void trim();

  std::string path_;
  bool writable_;
  Log* log_;
  std::vector<Entry> entries_;
  uint64_t useCounter_ = 0;
  bool changed_ = false;
};

}  // namespace engine
