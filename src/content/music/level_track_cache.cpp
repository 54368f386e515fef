#include "content/music/level_track_cache.h"

#include <filesystem>
#include <mutex>

#include "content/music/music_synth.h"

namespace content {
namespace {

constexpr int kSampleRate = 44100;
// Two builders may ask for the same level at once (a preload and a scene load).
std::mutex renderMutex;

}  // namespace

std::string levelTrackPath(int levelNumber, const std::string& dataDir) {
  return dataDir + "/music/level" + std::to_string(levelNumber) + "-v" +
         std::to_string(kSynthVersion) + ".wav";
}

LevelTrack ensureLevelTrack(int levelNumber, const std::string& dataDir) {
  LevelTrack track;
  track.title = trackTitle(levelNumber);
  const std::string path = levelTrackPath(levelNumber, dataDir);
  std::lock_guard lock(renderMutex);
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) > 44) {
    track.path = path;
    return track;
  }
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::vector<float> pcm = renderTrack(defaultTrackSpec(levelNumber), kSampleRate);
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

}  // namespace content
