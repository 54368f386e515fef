/*
 * Keeps synthesized level tracks as WAV files and composes one again when its file is absent or
 * fails the check. ensureLevelTrack gets a file name from levelTrackPath and passes it to
 * ensureCachedTrack, which checks the existing file and otherwise renders and writes a new one.
 * The result holds a path on success, or the samples in memory when no file could be written. The
 * check looks at header and length, not at the music, so telling compositions apart is left to the
 * file name.
 */
#include "content/music/level_track_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "content/music/music_synth.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"

namespace content {
namespace {

constexpr int kSampleRate = 44100;
constexpr std::uint32_t kHeaderBytes = 44;
constexpr std::uint32_t kBytesPerFrame = 4;  // 16-bit stereo
// Two builders may ask for the same level at once (a preload and a scene load).
std::mutex renderMutex;

// WAV numbers are little-endian. The top byte is widened to unsigned first, because 128 or more
// shifted by 24 does not fit an int.
std::uint32_t u32At(const unsigned char* b) {
  return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
std::uint16_t u16At(const unsigned char* b) {
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

}  // namespace

std::string checkCachedTrack(const std::string& path, std::size_t expectedFrames) {
  // Non-blocking and regular files only: a FIFO or a loop in the cache must not hold up a level.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    return std::string("cannot be opened (") + std::strerror(errno) + ")";
  }
  struct stat st {};
  unsigned char h[kHeaderBytes];
  std::string problem;
  // The type and size come from the open descriptor and not from the path, so they describe the
  // same file that pread reads.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    problem = "is not a regular file";
  } else if (::pread(fd, h, sizeof h, 0) != static_cast<ssize_t>(sizeof h)) {
    problem = "is shorter than a WAV header";
  } else {
    // All 44 header bytes were read, so for a file that is not changing size is at least 44 and
    // the subtractions below do not wrap. A track of 1000 frames has 4000 data bytes, a file size
    // of 4044 and a RIFF length of 4036.
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t expectedData = static_cast<std::uint64_t>(expectedFrames) * kBytesPerFrame;
    // Stricter than the WAV format: a valid file with another chunk before "data" is refused too,
    // because the samples must start at byte 44.
    if (std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0 ||
        std::memcmp(h + 12, "fmt ", 4) != 0 || u32At(h + 16) != 16 || u16At(h + 20) != 1 ||
        u16At(h + 22) != 2 || u32At(h + 24) != kSampleRate || u16At(h + 34) != 16 ||
        std::memcmp(h + 36, "data", 4) != 0) {
      problem = "does not have the header the cache writes";
    } else if (u32At(h + 4) != size - 8 || u32At(h + 40) != size - kHeaderBytes) {
      problem = "holds " + std::to_string(size - kHeaderBytes) + " bytes of samples where its " +
                "header announces " + std::to_string(u32At(h + 40)) + " (cut short?)";
    } else if (u32At(h + 40) != expectedData) {
      problem = "holds " + std::to_string(u32At(h + 40) / kBytesPerFrame) +
                " frames where the track has " + std::to_string(expectedFrames);
    }
  }
  ::close(fd);
  return problem;
}

std::string levelTrackPath(int levelNumber, const std::string& dataDir) {
  if (dataDir.empty()) {
    return {};
  }
  return engine::io::joinPath(dataDir, "music/level" + std::to_string(levelNumber) + "-v" +
                                           std::to_string(kSynthVersion) + ".wav");
}

std::string levelTrackPath(int levelNumber, const TrackSettings& settings,
                           const std::string& dataDir) {
  // A level file that spells out the default settings gets the plain name, so it shares the cached
  // file with the overload above.
  if (dataDir.empty() || settings == defaultTrackSettings(levelNumber)) {
    return levelTrackPath(levelNumber, dataDir);
  }
  // FNV-1a over every field that changes the sound.
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h = (h ^ ((v >> (8 * i)) & 0xFFu)) * 1099511628211ull;
    }
  };
  // Floats are mixed by bit pattern; converting them to integers would make 0.35 and 0.2 both 0
  // and give two sounds one name.
  const auto bits = [](float f) {
    std::uint32_t u = 0;
    std::memcpy(&u, &f, sizeof u);
    return u;
  };
  // A new setting that changes the sound has to be mixed in here as well. Otherwise two
  // compositions of equal length share a file name and the check accepts the wrong one. Reordering
  // these calls changes the digests, so existing files would no longer be found.
  mix(settings.seed);
  mix(bits(settings.bpm));
  mix(bits(settings.seconds));
  mix(static_cast<std::uint64_t>(settings.rootNote));
  mix(static_cast<std::uint64_t>(settings.scale));
  for (int degree : settings.progression) mix(static_cast<std::uint64_t>(degree));
  mix(static_cast<std::uint64_t>(settings.bassStyle));
  mix(static_cast<std::uint64_t>(settings.leadTimbre));
  mix(bits(settings.swing));
  mix(bits(settings.brightness));
  mix(bits(settings.hatDensity));
  // Sixteen zero-padded hex digits and the terminator.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(h));
  return engine::io::joinPath(dataDir, "music/level" + std::to_string(levelNumber) + "-v" +
                                           std::to_string(kSynthVersion) + "-" + digest + ".wav");
}

LevelTrack ensureCachedTrack(const TrackSettings& settings, const std::string& path) {
  LevelTrack track;
  // Held through check, render and write, so a second caller in this process waits and then finds
  // the finished file instead of writing the same one.
  std::lock_guard lock(renderMutex);
  if (path.empty()) {
    // error here means there is no file, not that there is no music: pcm is still filled.
    track.error = "there is no data folder to keep it in";
    track.pcm = renderTrack(settings, kSampleRate);
    track.sampleRate = kSampleRate;
    if (track.pcm.empty()) {
      track.error = "the synthesizer produced no samples";
    }
    return track;
  }
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link counts as present and its problem is
  // reported. A failed query also differs from not_found and goes through the check.
  if (std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
    const std::string problem = checkCachedTrack(path, trackFrameCount(settings, kSampleRate));
    if (problem.empty()) {
      track.path = path;
      return track;
    }
    track.cacheProblem = "the cached track " + engine::io::toValidUtf8(path) + " " + problem;
  }
  // A failure here is not examined; it surfaces when writeWav16 cannot create the file, and the
  // samples are then returned in pcm.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::vector<float> pcm = renderTrack(settings, kSampleRate);
  if (pcm.empty()) {
    track.error = "the synthesizer produced no samples";
    return track;
  }
  std::string error;
  if (!writeWav16(path, pcm, kSampleRate, &error)) {
    track.error = error;
    track.pcm = std::move(pcm);
    track.sampleRate = kSampleRate;
    return track;
  }
  track.path = path;
  track.rendered = true;
  return track;
}

LevelTrack ensureLevelTrack(int levelNumber, const std::string& dataDir) {
  LevelTrack track =
      ensureCachedTrack(defaultTrackSettings(levelNumber), levelTrackPath(levelNumber, dataDir));
  // Set whatever the outcome, so a track that exists only in pcm has its title too.
  track.title = trackTitle(levelNumber);
  return track;
}

LevelTrack ensureLevelTrack(int levelNumber, const TrackSettings& settings,
                            const std::string& title, const std::string& dataDir) {
  LevelTrack track = ensureCachedTrack(settings, levelTrackPath(levelNumber, settings, dataDir));
  track.title = title;
  return track;
}

}  // namespace content
