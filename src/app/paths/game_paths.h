#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/folder_lock.h"
#include "engine/io/temp_files.h"
#include "engine/system_services.h"

namespace engine {
class Engine;
}

namespace app {

// Config, data and music folders from XDG (or all under dataDirOverride); created if missing.
engine::Paths resolvePaths(const std::string& dataDirOverride);

// The locks on the config and data folders, held for the life of the game.
struct FolderClaim {
  std::vector<std::unique_ptr<engine::FolderLock>> locks;
  bool busy = false;                  // another game holds one of them: write nothing
  std::vector<std::string> problems;  // locks that could not be taken, for the log
};

// Locks the config and data folders (one lock when they are the same). A lock file that cannot
// be used is only logged: the game then runs as before, without the protection.
FolderClaim claimFolders(const engine::Paths& paths);

// Logs the claim's problems; when busy, also tells the player that nothing will be saved.
void reportFolderClaim(const FolderClaim& claim, engine::Engine& engine);

// The temporary files of writes that a kill or a crash cut short, removed from the folders the
// game writes (config, data, the music cache) once the folders are ours. Call it before the
// game writes anything; the lines are for the log (see reportTempFileSweep).
engine::io::TempFileSweep removeAbandonedTempFiles(const engine::Paths& paths);
void reportTempFileSweep(const engine::io::TempFileSweep& sweep, engine::Engine& engine);

}  // namespace app
