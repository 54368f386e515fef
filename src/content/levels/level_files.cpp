#include "content/levels/level_files.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/system_services.h"

namespace content {

std::string sceneAssetsDir(const engine::Scene& scene) {
  const auto* system = scene.engine().services().get<engine::SystemServices>();
  return system != nullptr ? system->paths().assetsDir : std::string();
}

std::string levelFilePath(const std::string& assetsDir, const std::string& levelName) {
  return assetsDir + "/levels/" + levelName + ".json";
}

std::optional<TunnelConfig> loadLevelTunnelConfig(const std::string& assetsDir,
                                                  const std::string& levelName,
                                                  std::string& error) {
  if (assetsDir.empty()) {
    error = "level " + levelName + ": the game's data folder is not known";
    return std::nullopt;
  }
  return loadTunnelConfigFile(levelFilePath(assetsDir, levelName), error);
}

}  // namespace content
