/*
 * Works out where the game keeps its settings, its data and the music it scans, and guards the
 * first two against a second running game. resolvePaths() comes first, then claimFolders(), and
 * removeAbandonedTempFiles() only when the claim is not busy. These steps run before the engine
 * exists, because its configuration depends on their results; they return what they found, and the
 * report functions log it once there is an engine. An empty path stands for "no folder"
 * throughout, and the data is then kept in memory.
 */
#include "app/paths/game_paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/paths/user_dirs.h"
#include "content/music/level_track_cache.h"
#include "engine/engine.h"
#include "engine/io/file_io.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// A user-dirs file is a few hundred bytes; anything far larger is not one.
constexpr uint64_t kMaxUserDirsBytes = 64 * 1024;

// A relative path is refused because its meaning would change with the current folder. The
// error_code overload turns a failed lookup into false instead of an exception.
bool isFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && path.front() == '/' && fs::is_directory(path, ec);
}

// Compares the folders themselves, not their spelling, so a link and its target count as the same.
// If the lookup fails, for example because a path is empty, the answer is false.
bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

// An XDG variable counts only when it holds an absolute path; a relative one is ignored, as
// the base-directory rules say.
std::string absoluteEnv(const PathSources& sources, const char* name) {
  const std::optional<std::string> value = sources.env(name);
  return value && !value->empty() && value->front() == '/' ? *value : std::string();
}

// base/sub, or empty when there is no base.
std::string under(const std::string& base, const std::string& sub) {
  return base.empty() ? std::string() : base + sub;
}

std::string accountHomeFromPasswordDatabase() {
  // sysconf() gives -1 when the system names no limit, hence the fallback size of 16384 bytes.
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is not an error to getpwuid_r(): it returns 0 and leaves found null,
  // so both must be tested.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return {};
  }
  // pw_dir points into buffer, which ends with this function; the conversion to std::string copies
  // the text out in time.
  return found->pw_dir;
}

}  // namespace

// The real sources: the process environment and the password database. The path functions take
// them as a parameter, so other values can be supplied without touching the environment.
PathSources PathSources::current() {
  return {.env = [](const char* name) -> std::optional<std::string> {
            const char* v = std::getenv(name);
            return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
          },
          .accountHome = accountHomeFromPasswordDatabase};
}

// HOME wins when it names an existing folder by absolute path; otherwise the account's entry is
// held to the same test. An empty result means that neither would do.
std::string homeFolder(const PathSources& sources) {
  const std::optional<std::string> home = sources.env("HOME");
  if (home && isFolder(*home)) {
    return *home;
  }
  const std::string account = sources.accountHome ? sources.accountHome() : std::string();
  return isFolder(account) ? account : std::string();
}

// Takes the first candidate that exists, in the order XDG_MUSIC_DIR, user-dirs file, ~/Music, and
// the home folder after those. Unset sources stay in the list as empty strings, which isFolder()
// refuses.
MusicFolder defaultMusicFolder(const std::string& home, const PathSources& sources) {
  std::vector<std::string> candidates = {absoluteEnv(sources, "XDG_MUSIC_DIR")};
  const std::string config = absoluteEnv(sources, "XDG_CONFIG_HOME");
  const std::string userDirs = config.empty() ? under(home, "/.config/user-dirs.dirs")
                                              : engine::io::joinPath(config, "user-dirs.dirs");
  if (!userDirs.empty()) {
    // A missing, unreadable or oversized file just adds no candidate, and the search goes on with
    // ~/Music.
    const engine::io::ReadResult read = engine::io::readRegularFile(userDirs, kMaxUserDirsBytes);
    if (read.ok()) {
      candidates.push_back(userDirFromText(read.bytes, "MUSIC", home).value_or(""));
    }
  }
  candidates.push_back(under(home, "/Music"));
  MusicFolder music;
  for (const std::string& candidate : candidates) {
    if (isFolder(candidate)) {
      music.dir = candidate;
      break;
    }
  }
  if (music.dir.empty()) {
    music.dir = home;
  }
  // Compared afresh instead of being set in the fallback above, because a candidate can be the
  // home folder too, for instance when XDG_MUSIC_DIR names it.
  music.isHome = !home.empty() && sameFolder(music.dir, home);
  // The whole disk is never a default: it would list every program's sounds.
  if (!music.dir.empty() && sameFolder(music.dir, "/")) {
    // Clears isHome along with the path. With HOME=/ and no other music folder, dir becomes "/"
    // and is dropped here.
    music = {};
  }
  return music;
}

// An override puts all three folders below it and leaves the environment unread: "/tmp/t" gives
// /tmp/t/config, /tmp/t/data and /tmp/t/music.
engine::Paths resolvePaths(const std::string& dataDirOverride, const PathSources& sources) {
  engine::Paths p;
  if (!dataDirOverride.empty()) {
    p.configDir = engine::io::joinPath(dataDirOverride, "config");
    p.dataDir = engine::io::joinPath(dataDirOverride, "data");
    p.musicDir = engine::io::joinPath(dataDirOverride, "music");
  } else {
    const std::string home = homeFolder(sources);
    const std::string config = absoluteEnv(sources, "XDG_CONFIG_HOME");
    const std::string data = absoluteEnv(sources, "XDG_DATA_HOME");
    // The nested under() keeps an empty base empty; plain joining would give "/torusonic" at the
    // top of the disk. With no home but XDG_CONFIG_HOME=/cfg, the config folder is /cfg/torusonic
    // and the data folder stays empty.
    p.configDir = under(config.empty() ? under(home, "/.config") : config, "/torusonic");
    p.dataDir = under(data.empty() ? under(home, "/.local/share") : data, "/torusonic");
    const MusicFolder music = defaultMusicFolder(home, sources);
    p.musicDir = music.dir;
    p.musicDirIsHome = music.isHome;
    // One missing folder is enough to set this; reportPaths() then works out which of the two it
    // was.
    p.dataInMemory = p.configDir.empty() || p.dataDir.empty();
  }
  std::error_code ec;
  // The music folder is not created. A failure here does not throw, and the path is returned all
  // the same.
  for (const std::string& folder : {p.configDir, p.dataDir}) {
    if (!folder.empty()) {
      fs::create_directories(folder, ec);
    }
  }
  return p;
}

engine::PlayerNotice noHomeNotice() {
  return {"no-home-folder",
          "No home folder was found, so nothing can be saved: settings, best distances and "
          "cubes last only until you quit.",
          "No se encontró la carpeta personal, así que no se puede guardar nada: los ajustes, "
          "las mejores distancias y los cubos duran solo hasta que salgas."};
}

// Folder names can hold arbitrary bytes, so they are made valid UTF-8 before they reach the log.
void reportPaths(const engine::Paths& paths, engine::Engine& engine) {
  const auto shown = [](const std::string& folder) {
    return folder.empty() ? std::string("none, kept in memory") : engine::io::toValidUtf8(folder);
  };
  engine.log().info(
      "folders: config " + shown(paths.configDir) + ", data " + shown(paths.dataDir) + ", music " +
      (paths.musicDir.empty() ? std::string("none") : engine::io::toValidUtf8(paths.musicDir)) +
      (paths.musicDirIsHome ? " (the home folder, without its hidden folders)" : ""));
  if (paths.dataInMemory) {
    const std::string kept = paths.configDir.empty() && paths.dataDir.empty()
                                 ? "preferences, save file, music cache and log are"
                             : paths.configDir.empty() ? "preferences are"
                                                       : "save file, music cache and log are";
    engine.log().warning(
        "no home folder (HOME is not a folder and the password database has none for this "
        "user): " +
        kept + " kept in memory this session, and nothing is written in the current folder");
    engine.notices().post(noHomeNotice());
  }
}

FolderClaim claimFolders(const engine::Paths& paths) {
  FolderClaim claim;
  std::vector<std::string> folders;
  for (const std::string& folder : {paths.configDir, paths.dataDir}) {
    // Both paths may lead to one folder, which then gets a single lock. The size test comes first
    // so that folders[0] is not read while the list is empty.
    if (!folder.empty() && !(folders.size() == 1 && sameFolder(folders[0], folder))) {
      folders.push_back(folder);
    }
  }
  for (const std::string& folder : folders) {
    auto lock = std::make_unique<engine::FolderLock>(folder);
    if (lock->state() == engine::FolderLock::State::Busy) {
      claim.busy = true;
    }
    // A lock that is neither Held nor Busy adds its message but leaves busy false, so the game
    // warns and still writes. A Busy one does both, and main() then makes the whole session
    // read-only.
    if (lock->state() != engine::FolderLock::State::Held) {
      claim.problems.push_back(lock->message());
    }
    // The claim owns the locks. main() creates it before the engine, so it is destroyed after the
    // engine and covers the engine's last writes.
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

// Call this only after a claim that is not busy: a temporary file in a folder shared with a
// running game may belong to a write still in progress.
engine::io::TempFileSweep removeAbandonedTempFiles(const engine::Paths& paths) {
  // The cache folder is derived from the path of a track in it, so its location stays defined by
  // levelTrackPath() alone.
  const std::string musicCache =
      std::filesystem::path(content::levelTrackPath(1, paths.dataDir)).parent_path().string();
  std::vector<std::string> folders = {paths.configDir, paths.dataDir, musicCache};
  std::error_code ec;
  // When both are one folder the first entry goes, so it is swept once. With an empty path the
  // comparison fails, both entries stay, and the loop skips the empty one.
  if (std::filesystem::equivalent(paths.configDir, paths.dataDir, ec)) {
    folders.erase(folders.begin());
  }
  engine::io::TempFileSweep all;
  for (const std::string& folder : folders) {
    if (folder.empty()) {
      continue;  // data kept in memory: no folder of ours to sweep
    }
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
