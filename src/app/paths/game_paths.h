#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/folder_lock.h"
#include "engine/io/temp_files.h"
#include "engine/player_notices.h"
#include "engine/system_services.h"

namespace engine {
class Engine;
}

namespace app {

// Where the answers about the player's folders come from: the process's own by default, a
// test's table otherwise.
struct PathSources {
  std::function<std::optional<std::string>(const char* name)> env;  // none when unset
  // The account's home folder in the password database; empty when it has none.
  std::function<std::string()> accountHome;

  static PathSources current();
};

// The player's home folder: $HOME when it is an absolute path to a folder, else the account's
// home from the password database by the same rule; empty when neither is (never the current
// folder).
std::string homeFolder(const PathSources& sources);

struct MusicFolder {
  std::string dir;      // empty: there is no default music folder
  bool isHome = false;  // dir is the home folder itself
};

// The default music folder: $XDG_MUSIC_DIR, the music folder of the user-dirs file (as the
// desktop's xdg-user-dir MUSIC reads it), ~/Music, the first of them that is a folder; else the
// home folder itself. Never "/" and never a relative path.
MusicFolder defaultMusicFolder(const std::string& home, const PathSources& sources);

// Config, data and music folders from XDG and the home folder (or all under dataDirOverride);
// config and data created if missing. Without a home folder (and no absolute XDG folder in its
// place) the config and data folders are empty: the game keeps them in memory.
engine::Paths resolvePaths(const std::string& dataDirOverride,
                           const PathSources& sources = PathSources::current());

// Logs where the game keeps its files; when there is no config or data folder, also tells the
// player that nothing will be saved this session.
void reportPaths(const engine::Paths& paths, engine::Engine& engine);

// What the player is told when there is no folder to save in.
engine::PlayerNotice noHomeNotice();

// The locks on the config and data folders, held for the life of the game.
struct FolderClaim {
  std::vector<std::unique_ptr<engine::FolderLock>> locks;
  bool busy = false;                  // another game holds one of them: write nothing
  std::vector<std::string> problems;  // locks that could not be taken, for the log
};

// Locks the config and data folders (one lock when they are the same; none for a folder kept
// in memory). A lock file that cannot be used is only logged: the game then runs as before,
// without the protection.
FolderClaim claimFolders(const engine::Paths& paths);

// Logs the claim's problems; when busy, also tells the player that nothing will be saved.
void reportFolderClaim(const FolderClaim& claim, engine::Engine& engine);

// The temporary files of writes that a kill or a crash cut short, removed from the folders the
// game writes (config, data, the music cache) once the folders are ours. Call it before the
// game writes anything; the lines are for the log (see reportTempFileSweep).
engine::io::TempFileSweep removeAbandonedTempFiles(const engine::Paths& paths);
void reportTempFileSweep(const engine::io::TempFileSweep& sweep, engine::Engine& engine);

}  // namespace app
