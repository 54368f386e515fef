#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "content/music/music_synth.h"

namespace content {

// The built-in track of a level as a WAV in the data folder: rendered once by the synthesizer
// and reused afterwards. A cached file is used only when its header matches its size and the
// track's length (see checkCachedTrack); any other file is composed again, so half a track is
// never played. Blocking (about a second); call it from a background thread or a scene
// builder.
struct LevelTrack {
  std::string path;   // absolute path of the WAV, empty on failure
  std::string title;  // for the credits
  std::string error;  // why there is no file
  // When the file could not be written the composed samples come here instead (stereo,
  // interleaved, sampleRate frames per second), so the level still has its music.
  std::vector<float> pcm;
  int sampleRate = 0;
  bool rendered = false;  // true when this call composed it (not cached)
  // Why a cached file was not used (and the track composed again), for the log; else empty.
  std::string cacheProblem;
};

LevelTrack ensureLevelTrack(int levelNumber, const std::string& dataDir);
// The same for a level whose file gives its track's settings and title.
LevelTrack ensureLevelTrack(int levelNumber, const TrackSettings& settings,
                            const std::string& title, const std::string& dataDir);

// The same for any track settings and cache file (no title): what ensureLevelTrack does for a
// level's own track. An empty path (no data folder) composes the track into pcm only.
LevelTrack ensureCachedTrack(const TrackSettings& settings, const std::string& path);

// Empty when path is a regular file holding exactly what the cache writes for a track of
// expectedFrames frames: a 44-byte 16-bit stereo PCM header at the cache's rate whose RIFF and
// data lengths match the file's size, and that many frames. Otherwise what is wrong ("holds
// 1000 bytes of samples where its header announces ...", "cannot be opened (...)"). Never
// blocks (a FIFO is refused).
std::string checkCachedTrack(const std::string& path, std::size_t expectedFrames);

// Where the cached file of a level's track lives (the file name carries the synth version, so
// a new synthesizer never plays an old cache); empty when dataDir is (nothing is cached).
std::string levelTrackPath(int levelNumber, const std::string& dataDir);
// The cache file for a level's track with these settings: levelTrackPath for the level's own
// settings, otherwise a name that also carries a digest of the settings, so a changed level file
// never plays the old composition.
std::string levelTrackPath(int levelNumber, const TrackSettings& settings,
                           const std::string& dataDir);

}  // namespace content
