#include "app/game_paths.h"

#include <cstdlib>
#include <filesystem>

namespace app {
namespace {

std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::string(v) : std::string();
}

}  // namespace

engine::Paths resolvePaths(const std::string& dataDirOverride) {
  engine::Paths p;
  const std::string home = env("HOME").empty() ? std::string(".") : env("HOME");
  if (!dataDirOverride.empty()) {
    p.configDir = dataDirOverride + "/config";
    p.dataDir = dataDirOverride + "/data";
    p.musicDir = dataDirOverride + "/music";
  } else {
    const std::string config = env("XDG_CONFIG_HOME");
    const std::string data = env("XDG_DATA_HOME");
    p.configDir = (config.empty() ? home + "/.config" : config) + "/torusonic";
    p.dataDir = (data.empty() ? home + "/.local/share" : data) + "/torusonic";
    const std::string music = env("XDG_MUSIC_DIR");
    p.musicDir = music.empty() ? home : music;
  }
  std::error_code ec;
  std::filesystem::create_directories(p.configDir, ec);
  std::filesystem::create_directories(p.dataDir, ec);
  return p;
}

}  // namespace app
