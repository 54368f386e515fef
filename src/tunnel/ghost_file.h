#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tunnel/ghost_track.h"

namespace engine {
class Log;
}

// Which ghost: one per song (the identity its tube grows from), level and difficulty.
struct GhostKey {
  uint64_t song = 0;
  int level = 1;
  bool hard = false;
  bool operator==(const GhostKey&) const = default;
};

// The best run of one key: its whole distance, as the run saved it, and its track.
struct GhostRun {
  GhostKey key;
  int distance = 0;
  GhostTrack track;
};

// One key's ghost file in the ghosts folder of the data folder, in a small binary format of our
// own: a header (magic "TRSGHOST", version, sample rate, the key, the distance, the sample count)
// and then per sample the distance in centimetres (u32) and the angle in 1/65536 of a turn
// (u16), little-endian: 3.6 KB a minute. A damaged, short or oversized file is moved aside with
// a log line and a new one written in its place; one that cannot be read (permissions, a FIFO,
// a symlink loop) or that a newer game wrote is left alone and never written over.
class GhostFile {
 public:
  static constexpr const char* kFolder = "ghosts";
  static constexpr const char* kDamagedTag = "damaged";
  static constexpr uint16_t kVersion = 1;
  static constexpr size_t kHeaderBytes = 32;
  static constexpr size_t kSampleBytes = 6;
  static constexpr size_t kMaxBytes = kHeaderBytes + kSampleBytes * GhostTrack::kMaxSamples;

  // The key's file under dataDir (empty dataDir: no file, nothing kept). writable false: read,
  // never written.
  GhostFile(const std::string& dataDir, const GhostKey& key, bool writable, engine::Log* log);

  // "0123456789abcdef-level1-hard.ghost".
  static std::string fileName(const GhostKey& key);
  static std::string encode(const GhostRun& run);
  // The run in bytes, or nothing with why in problem.
  static std::optional<GhostRun> decode(const std::string& bytes, std::string& problem);

  // The stored best run of the key, read once (later calls give what was read or kept).
  const GhostRun* best();
  // Keeps run as the key's ghost when its distance beats the stored best (or there is none):
  // written at once, atomically. True when it was kept.
  bool keepIfBest(const GhostRun& run);
  const std::string& path() const { return path_; }

 private:
  void load();

  GhostKey key_;
  std::string path_;
  bool writable_;
  engine::Log* log_;
  bool loaded_ = false;
  std::optional<GhostRun> best_;
};
