#include "app/game_paths.h"

#include <cstdlib>
#include <filesystem>

#include "content/music/level_track_cache.h"
#include "engine/engine.h"
#include "engine/io/utf8.h"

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

FolderClaim claimFolders(const engine::Paths& paths) {
  FolderClaim claim;
  std::vector<std::string> folders = {paths.configDir};
  std::error_code ec;
  if (!std::filesystem::equivalent(paths.configDir, paths.dataDir, ec)) {
    folders.push_back(paths.dataDir);
  }
  for (const std::string& folder : folders) {
    auto lock = std::make_unique<engine::FolderLock>(folder);
    if (lock->state() == engine::FolderLock::State::Busy) {
      claim.busy = true;
    }
    if (lock->state() != engine::FolderLock::State::Held) {
      claim.problems.push_back(lock->message());
    }
    claim.locks.push_back(std::move(lock));
  }
  return claim;
}

void reportFolderClaim(const FolderClaim& claim, engine::Engine& engine) {
  for (const std::string& problem : claim.problems) {
    engine.log().warning(problem);
  }
  if (claim.busy) {
    engine.log().warning(
        "another game is running on the same folders: this one writes no preferences, save "
        "file or log");
    engine.notices().post(engine::FolderLock::busyNotice());
  }
}

engine::io::TempFileSweep removeAbandonedTempFiles(const engine::Paths& paths) {
  const std::string musicCache =
      std::filesystem::path(content::levelTrackPath(1, paths.dataDir)).parent_path().string();
  std::vector<std::string> folders = {paths.configDir, paths.dataDir, musicCache};
  std::error_code ec;
  if (std::filesystem::equivalent(paths.configDir, paths.dataDir, ec)) {
    folders.erase(folders.begin());
  }
  engine::io::TempFileSweep all;
  for (const std::string& folder : folders) {
    engine::io::TempFileSweep one = engine::io::removeAbandonedTempFiles(folder);
    all.removed.insert(all.removed.end(), one.removed.begin(), one.removed.end());
    all.problems.insert(all.problems.end(), one.problems.begin(), one.problems.end());
  }
  return all;
}

void reportTempFileSweep(const engine::io::TempFileSweep& sweep, engine::Engine& engine) {
  for (const std::string& path : sweep.removed) {
    engine.log().info("removed " + engine::io::toValidUtf8(path) +
                      ", left by a write that was cut short");
  }
  for (const std::string& problem : sweep.problems) {
    engine.log().warning("a temporary file left by a write that was cut short: " + problem);
  }
}

}  // namespace app
