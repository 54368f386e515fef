#pragma once

#include <optional>
#include <string>

#include "content/music/music_synth.h"
#include "content/tunnel/tunnel_config.h"

namespace engine {
class Scene;
}

namespace content {

// The game's data folder a scene reads from: the one its engine's system paths name, found once
// at start-up. "" when the engine has no system services.
std::string sceneAssetsDir(const engine::Scene& scene);

// Path of a level file under the data folder ("Level1" -> ASSETS/levels/Level1.json).
std::string levelFilePath(const std::string& assetsDir, const std::string& levelName);

// Loads the "tunnel" section of a level's file; errors name the file and the field.
std::optional<TunnelConfig> loadLevelTunnelConfig(const std::string& assetsDir,
                                                  const std::string& levelName, std::string& error);

// A level's values beside its tunnel.
struct LevelExtras {
  int maxDistance = 1500;  // best distance worth five stars
  TrackSettings track;     // the built-in track's composition
  std::string trackTitle;  // its name in the credits
};

// What a level uses when its file's extras cannot be read: the synthesizer's own track for it
// and a five-star distance that grows with the level.
LevelExtras defaultLevelExtras(int levelNumber);

// The extras of level levelNumber ("maxDistance" and "track" of its file). Both are required;
// errors name the file and the field. Track fields left out take the synthesizer's values for
// that level; the length always follows the tempo.
std::optional<LevelExtras> loadLevelExtras(const std::string& assetsDir,
                                           const std::string& levelName, int levelNumber,
                                           std::string& error);

// The extras of a level as the scenes use them: from its file, or (logged as an error naming the
// file and field) the defaults.
LevelExtras levelExtrasOrDefault(const engine::Scene& scene, int levelNumber);

// The same from a parsed file (the object holding "tunnel", "maxDistance", "track").
std::optional<LevelExtras> parseLevelExtras(const engine::io::Json& doc, int levelNumber,
                                            const std::string& shownPath, std::string& error);

}  // namespace content
