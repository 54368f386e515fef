#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace engine {
class Log;
class PlayerNotices;
}  // namespace engine

// The player's records per song and difficulty, keyed by the song's identity (the number its
// tube grows from), in records.json in the data folder beside the save file, which knows
// nothing of them. Written atomically after every run that beats a record. A damaged file is
// moved aside as the save file's is (the player is told, a new file starts); one that cannot
// be read is left alone and not written this session, the records staying in memory.
class SongRecords {
 public:
  static constexpr const char* kFileName = "records.json";
  static constexpr const char* kFormat = "song-records/1";
  static constexpr const char* kDamagedTag = "damaged";
  static constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;

  struct Record {
    int distance = 0;   // best whole distance of a run
    int64_t score = 0;  // best score: cubes times whole distance, as the result panel shows
    int stars = 0;      // best stars, 0 .. 5, of the level the run was on
  };

  // path empty: the records live in memory only. writable false: read but never written.
  SongRecords(std::string path, bool writable, engine::Log* log, engine::PlayerNotices* notices);

  void load();
  // The record of a song in one difficulty (hard true for "D" 1), if it has one.
  std::optional<Record> find(uint64_t identity, bool hard) const;
  // Takes a run's results: each of the three is kept when it beats the record. True when the
  // record changed (and was written, when it can be).
  bool update(uint64_t identity, bool hard, const Record& run);

 private:
  void save();

  std::string path_;
  bool writable_;
  engine::Log* log_;
  engine::PlayerNotices* notices_;
  std::map<std::pair<uint64_t, bool>, Record> records_;
};
