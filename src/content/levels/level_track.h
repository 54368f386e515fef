#pragma once

#include <memory>
#include <string>

namespace engine {
class AudioClip;
class Log;
}  // namespace engine

namespace content {

// The level's built-in track as a loaded clip (composed as its level file in assetsDir says and
// cached in dataDir on first use). Blocking; safe on a scene builder's thread. A level file
// whose track cannot be read is logged and the synthesizer's own track for the level plays. On
// failure the clip is a short silence and the log says why, so the run still has a track
// length.
std::shared_ptr<engine::AudioClip> loadLevelTrackClip(int levelNumber, const std::string& assetsDir,
                                                      const std::string& dataDir, engine::Log& log);

}  // namespace content
