/*
 * Chooses the game's folders, creates those for config and data, and locks these two against a
 * second running game. resolvePaths comes first so that the folders can exist before claimFolders
 * locks them; reportFolderClaim then passes the outcome to the engine's log and notices. Lock
 * problems are collected in the claim rather than ending the start-up.
 */
#include "app/game_paths.h"

#include <cstdlib>
#include <filesystem>

#include "engine/engine.h"

namespace app {
namespace {

// An unset variable and an empty one look the same to callers, so both lead to the defaults.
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
    // The music folder is used as it stands, with no game folder added.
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
  // Two spellings of one folder count as the same; a comparison that fails gives false, and both
  // are locked.
  if (!std::filesystem::equivalent(paths.configDir, paths.dataDir, ec)) {
    folders.push_back(paths.dataDir);
  }
  for (const std::string& folder : folders) {
    auto lock = std::make_unique<engine::FolderLock>(folder);
    if (lock->state() == engine::FolderLock::State::Busy) {
      claim.busy = true;
    }
    // Busy is also not Held, so a busy folder both sets the flag and adds its message.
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

}  // namespace app
