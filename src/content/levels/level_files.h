#pragma once

#include <optional>
#include <string>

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

}  // namespace content
