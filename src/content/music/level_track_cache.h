#pragma once

#include <string>
#include <vector>

namespace content {

// The built-in track of a level as a WAV in the data folder: rendered once by the synthesizer
// and reused afterwards. Blocking (about a second); call it from a background thread or a
// scene builder.
struct LevelTrack {
  std::string path;   // absolute path of the WAV, empty on failure
  std::string title;  // for the credits
  std::string error;  // why there is no file
  // When the file could not be written the composed samples come here instead (stereo,
  // interleaved, sampleRate frames per second), so the level still has its music.
  std::vector<float> pcm;
  int sampleRate = 0;
  bool rendered = false;  // true when this call composed it (not cached)
};

LevelTrack ensureLevelTrack(int levelNumber, const std::string& dataDir);

// Where the cached file of a level's track lives (the file name carries the synth version, so
// a new synthesizer never plays an old cache).
std::string levelTrackPath(int levelNumber, const std::string& dataDir);

}  // namespace content
