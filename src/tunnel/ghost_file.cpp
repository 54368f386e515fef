/*
 * Loads, judges and replaces the stored best run of one key. The first best() reads and decodes
 * the file, and keepIfBest() calls best() first, so an existing file is judged before anything is
 * written over it. Loading also settles writable_: it drops to false when the file has to stay,
 * and nothing sets it back. encode() and decode() walk the same fields in the same order, so a
 * change to one needs the same change in the other and a new kVersion.
 */
#include "tunnel/ghost_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/io/file_io.h"
#include "engine/io/move_aside.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
#include "engine/log.h"

namespace {

constexpr char kMagic[8] = {'T', 'R', 'S', 'G', 'H', 'O', 'S', 'T'};
constexpr double kCentimetres = 100.0;
constexpr double kAngleSteps = 65536.0;

template <class T>
void put(std::string& out, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) {
    out.push_back(static_cast<char>((static_cast<uint64_t>(value) >> (8 * i)) & 0xFF));
  }
}

// Reads a little-endian value and moves at past it. The bounds are the caller's duty: check the
// size before the first call.
template <class T>
T take(const std::string& in, size_t& at) {
  uint64_t v = 0;
  for (size_t i = 0; i < sizeof(T); ++i) {
    v |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  }
  at += sizeof(T);
  return static_cast<T>(v);
}

// Rounds to whole centimetres and clamps to the field's range: 12.346 becomes 1235, a negative
// distance 0.
uint32_t quantisedDistance(float distance) {
  const double cm = std::round(static_cast<double>(distance) * kCentimetres);
  if (!(cm > 0.0)) {
    return 0;  // also NaN
  }
  return cm >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(cm);
}

uint16_t quantisedAngle(float angle) {
  // The mask turns a full turn into 0: 359.999 degrees rounds to 65536 steps, one more than the
  // field holds.
  const double steps = std::round(static_cast<double>(wrapDegrees(angle)) / 360.0 * kAngleSteps);
  return std::isfinite(steps) ? static_cast<uint16_t>(static_cast<uint32_t>(steps) & 0xFFFF) : 0;
}

// A ghost file of a later version than this game writes.
bool newerVersion(const std::string& bytes) {
  if (bytes.size() < GhostFile::kHeaderBytes ||
      bytes.compare(0, sizeof kMagic, kMagic, sizeof kMagic) != 0) {
    return false;
  }
  size_t at = sizeof kMagic;
  return take<uint16_t>(bytes, at) > GhostFile::kVersion;
}

}  // namespace

// An empty dataDir gives an empty path_, which also forces writable_ to false. Members are
// initialised in declaration order, so path_ has to stay declared before writable_.
GhostFile::GhostFile(const std::string& dataDir, const GhostKey& key, bool writable,
                     engine::Log* log)
    : key_(key),
      path_(dataDir.empty()
                ? std::string()
                : engine::io::joinPath(engine::io::joinPath(dataDir, kFolder), fileName(key))),
      writable_(writable && !path_.empty()),
      log_(log) {}

std::string GhostFile::fileName(const GhostKey& key) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(key.song));
  return std::string(hex) + "-level" + std::to_string(key.level) +
         (key.hard ? "-hard" : "-trivial") + ".ghost";
}

std::string GhostFile::encode(const GhostRun& run) {
  const auto& samples = run.track.samples();
  std::string out(kMagic, sizeof kMagic);
  out.reserve(kHeaderBytes + kSampleBytes * samples.size());
  put<uint16_t>(out, kVersion);
  put<uint16_t>(out, GhostTrack::kSampleRate);
  put<uint64_t>(out, run.key.song);
  put<uint16_t>(out, static_cast<uint16_t>(run.key.level));
  put<uint8_t>(out, run.key.hard ? 1 : 0);
  put<uint8_t>(out, 0);
  put<uint32_t>(out, static_cast<uint32_t>(std::max(0, run.distance)));
  put<uint32_t>(out, static_cast<uint32_t>(samples.size()));
  for (const GhostTrack::Sample& s : samples) {
    put<uint32_t>(out, quantisedDistance(s.distance));
    put<uint16_t>(out, quantisedAngle(s.angle));
  }
  return out;
}

std::optional<GhostRun> GhostFile::decode(const std::string& bytes, std::string& problem) {
  if (bytes.size() < kHeaderBytes) {
    problem = "shorter than its header (" + std::to_string(bytes.size()) + " bytes)";
    return std::nullopt;
  }
  if (std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
    problem = "not a ghost file";
    return std::nullopt;
  }
  size_t at = sizeof kMagic;
  const auto version = take<uint16_t>(bytes, at);
  const auto rate = take<uint16_t>(bytes, at);
  // The rate has to match too, because GhostTrack derives each sample's time from its own fixed
  // rate.
  if (version != kVersion || rate != GhostTrack::kSampleRate) {
    problem = "version " + std::to_string(version) + " at " + std::to_string(rate) +
              " samples a second, not version " + std::to_string(kVersion);
    return std::nullopt;
  }
  GhostRun run;
  run.key.song = take<uint64_t>(bytes, at);
  run.key.level = take<uint16_t>(bytes, at);
  run.key.hard = take<uint8_t>(bytes, at) != 0;
  // Skips the byte encode() writes as 0, so that distance is read from its own offset.
  take<uint8_t>(bytes, at);
  const auto distance = take<uint32_t>(bytes, at);
  const auto count = take<uint32_t>(bytes, at);
  // The count is bounded before the vector is sized from it, and the exact length lets the loop
  // below read unchecked. For 600 samples, one minute, the size has to be 32 + 6 * 600 = 3632
  // bytes.
  if (distance > static_cast<uint32_t>(INT32_MAX) || count > GhostTrack::kMaxSamples ||
      bytes.size() != kHeaderBytes + kSampleBytes * count) {
    problem = std::to_string(bytes.size()) + " bytes do not hold the " + std::to_string(count) +
              " samples of a distance of " + std::to_string(distance);
    return std::nullopt;
  }
  run.distance = static_cast<int>(distance);
  std::vector<GhostTrack::Sample> samples(count);
  for (GhostTrack::Sample& s : samples) {
    s.distance = static_cast<float>(take<uint32_t>(bytes, at) / kCentimetres);
    s.angle = static_cast<float>(take<uint16_t>(bytes, at) * (360.0 / kAngleSteps));
  }
  run.track = GhostTrack(std::move(samples));
  return run;
}

const GhostRun* GhostFile::best() {
  if (!loaded_) {
    // Set before loading, so a missing or rejected file is not read again by later calls.
    loaded_ = true;
    load();
  }
  return best_ ? &*best_ : nullptr;
}

void GhostFile::load() {
  if (path_.empty()) {
    return;
  }
  const engine::io::ReadResult read = engine::io::readRegularFile(path_, kMaxBytes);
  // No ghost yet is a normal case: nothing is logged and writable_ keeps its value, so a first
  // ghost can be written.
  if (read.status.error == engine::io::FileError::Missing) {
    return;
  }
  std::string problem = read.status.message;
  if (read.ok()) {
    std::optional<GhostRun> run = decode(read.bytes, problem);
    // A renamed or copied file can hold another key than its name says, so the stored key decides.
    if (run && run->key == key_) {
      best_ = std::move(run);
      return;
    }
    if (run) {
      problem = "it holds the ghost of another song, level or difficulty";
    } else if (newerVersion(read.bytes)) {
      // A newer game's ghost: kept for it.
      writable_ = false;
      if (log_ != nullptr) {
        log_->warning("ghost " + engine::io::toValidUtf8(path_) + ": " + problem +
                      "; left as it is, and this run's ghost is not kept");
      }
      return;
    }
  } else if (read.status.error != engine::io::FileError::TooLarge) {
    // Something is there that we cannot read: never written over.
    writable_ = false;
    if (log_ != nullptr) {
      log_->warning("ghost " + read.status.message +
                    "; it is left as it is, and this run's ghost is not kept");
    }
    return;
  }
  // Reached when the file is too large, fails to decode or holds another key.
  const std::string where = engine::io::toValidUtf8(path_);
  if (!writable_) {
    if (log_ != nullptr) {
      log_->warning("ghost " + where + ": " + problem + "; it is left as it is");
    }
    return;
  }
  const engine::io::MovedAside moved = engine::io::moveAside(path_, kDamagedTag);
  if (!moved.status.ok()) {
    // The old file is still at path_, so writing is turned off to keep it from being replaced.
    writable_ = false;
    if (log_ != nullptr) {
      log_->warning("ghost " + where + ": " + problem + "; it cannot be moved aside (" +
                    moved.status.message + "), so this run's ghost is not kept");
    }
    return;
  }
  if (log_ != nullptr) {
    log_->warning("ghost " + where + ": " + problem + "; moved to " +
                  engine::io::toValidUtf8(moved.copy));
  }
}

bool GhostFile::keepIfBest(const GhostRun& run) {
  const GhostRun* stored = best();
  // A tie is refused: with 500 stored, 500 is dropped and 501 goes on. With nothing stored, the
  // distance has to be above 0.
  if (run.track.empty() || (stored != nullptr && run.distance <= stored->distance) ||
      (stored == nullptr && run.distance <= 0)) {
    return false;
  }
  // Replaced in memory even if the file is not written, so best() then returns this run although
  // the result here is false.
  best_ = run;
  if (!writable_) {
    return false;
  }
  std::error_code ec;
  // Passing ec keeps a file system error from throwing; the outcome is taken from the write below.
  std::filesystem::create_directories(std::filesystem::path(path_).parent_path(), ec);
  const engine::io::FileStatus written = engine::io::writeFileAtomically(path_, encode(run));
  if (!written.ok()) {
    if (log_ != nullptr) {
      log_->warning("ghost not kept: " + written.message);
    }
    return false;
  }
  return true;
}
