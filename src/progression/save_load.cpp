#include "progression/save_load.h"

#include <algorithm>
#include <limits>

#include "engine/io/file_io.h"
#include "engine/io/move_aside.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/player_notices.h"
#include "progression/game_state.h"
#include "progression/quantity.h"

int32_t& SaveLoad::overallCubesQ = gameState().save.overallCubesQ;
UnlockTable& SaveLoad::unlockedShips = gameState().save.unlockedShips;
UnlockTable& SaveLoad::unlockedLevels = gameState().save.unlockedLevels;

namespace {

// What SaveLoad remembers besides the three values: the storage and what was already said.
GameState::Save& state() { return gameState().save; }

using SaveState = GameState::Save;

// Logs a line once until a different one comes: LoadFile runs at every wallet refresh.
void logOnce(const std::string& line) {
  SaveState& s = state();
  if (line == s.lastLogged) {
    return;
  }
  s.lastLogged = line;
  if (s.storage.log != nullptr) {
    s.storage.log->warning(line);
  }
}

// The notices keep each id to once per session.
void tell(engine::PlayerNotice notice) {
  if (state().storage.notices != nullptr) {
    state().storage.notices->post(std::move(notice));
  }
}

// A file is there that we could not use: nothing changes in memory or on disk.
void refuseFile(const std::string& reason) {
  SaveState& s = state();
  s.lastError = reason;
  logOnce("save file " + reason +
          "; the cubes and unlocks stay in memory and the file is left as it is");
  tell(SaveLoad::unreadableNotice());
}

// A regular file that holds no save: it goes out of the way (the player keeps its bytes) so
// the values in memory can be saved again. False when it stays where it is.
bool setAside(const std::string& reason) {
  SaveState& s = state();
  if (s.storage.readOnly) {
    return false;  // the other instance decides about its file
  }
  const auto when = s.storage.now ? s.storage.now() : std::chrono::system_clock::now();
  const engine::io::MovedAside moved =
      engine::io::moveAside(SaveLoad::filePath(), SaveLoad::kDamagedTag, when);
  if (!moved.status.ok()) {
    logOnce("save file " + reason + "; it cannot be moved aside (" + moved.status.message + ")");
    return false;
  }
  const std::string copy = engine::io::toValidUtf8(moved.copy);
  s.lastLogged.clear();
  logOnce("save file " + reason + "; moved to " + copy +
          ", a new one is written from the cubes and unlocks in memory");
  tell(SaveLoad::movedAsideNotice(copy));
  return true;
}

enum class Found { Missing, Healthy, Refused };

// The file at the save path: missing (nothing there, or a damaged file just moved aside),
// healthy (its record in save) or refused (the reason logged and told).
Found inspect(std::optional<GameSave>& save) {
  const std::string path = SaveLoad::filePath();
  const engine::io::ReadResult read = engine::io::readRegularFile(path, GameSave::kMaxFileBytes);
  if (read.status.error == engine::io::FileError::Missing) {
    return Found::Missing;
  }
  // A regular file far larger than any save is as damaged as one that does not parse.
  const bool tooLarge = read.status.error == engine::io::FileError::TooLarge;
  if (!read.ok() && !tooLarge) {
    refuseFile(read.status.message);
    return Found::Refused;
  }
  std::string reason = read.status.message;
  if (read.ok()) {
    std::string error;
    save = GameSave::deserialize(read.bytes, error);
    if (save) {
      return Found::Healthy;
    }
    reason = engine::io::toValidUtf8(path) + ": " + error;
  }
  if (setAside(reason)) {
    return Found::Missing;
  }
  refuseFile(reason);
  return Found::Refused;
}

bool haveStorage() {
  SaveState& s = state();
  if (s.storage.dataFolder.empty()) {
    s.lastError = "no data folder is set";
    return false;
  }
  return true;
}

// Writes the values in memory. changes: the caller changed them (a purchase, a reward, a run's
// cubes), so a failed write leaves them unsaved; LoadFile's own writes only put back what the
// file held or what it lacked.
void writeFile(bool changes) {
  if (!haveStorage()) {
    return;
  }
  SaveState& s = state();
  const auto notWritten = [&] { s.unsaved = s.unsaved || changes; };
  if (s.storage.readOnly) {
    s.lastError = "the data folder is in use by another instance; nothing is written";
    if (!s.toldReadOnly) {
      s.toldReadOnly = true;
      logOnce("save file: " + s.lastError);
    }
    notWritten();
    return;
  }
  std::optional<GameSave> existing;
  if (inspect(existing) == Found::Refused) {
    notWritten();
    return;
  }
  if (!SaveLoad::unlockedShips) {
    SaveLoad::unlockedShips = SaveLoad::defaultTable(Quantity::cantidadNaves);
  }
  if (!SaveLoad::unlockedLevels) {
    SaveLoad::unlockedLevels = SaveLoad::defaultTable(Quantity::cantidadLevels);
  }
  const std::string bytes =
      GameSave(SaveLoad::overallCubesQ, SaveLoad::unlockedShips, SaveLoad::unlockedLevels)
          .serialize();
  engine::io::WriteOptions options;
  options.sync = s.storage.sync;
  const engine::io::FileStatus written =
      engine::io::writeFileAtomically(SaveLoad::filePath(), bytes, options);
  if (!written.ok()) {
    s.lastError = written.message;
    logOnce("save file not written: " + written.message);
    tell(SaveLoad::notWrittenNotice());
    notWritten();
    return;
  }
  s.lastError.clear();
  s.unsaved = false;
}

}  // namespace

void SaveLoad::useStorage(SaveStorage storage) { state().storage = std::move(storage); }

std::string SaveLoad::filePath() {
  return engine::io::joinPath(state().storage.dataFolder, kFileName);
}

const std::string& SaveLoad::lastError() { return state().lastError; }

bool SaveLoad::unsaved() { return state().unsaved; }

engine::PlayerNotice SaveLoad::unreadableNotice() {
  return {"save-unreadable",
          "Your save file could not be read. Your cubes and unlocks are kept for this session "
          "but not saved, and the file has not been touched.",
          "No se pudo leer tu archivo de guardado. Tus cubos y desbloqueos se mantienen en esta "
          "sesión pero no se guardan, y el archivo no se ha tocado."};
}

engine::PlayerNotice SaveLoad::movedAsideNotice(const std::string& copy) {
  // Name and folder apart, so that a long path can wrap between them.
  const size_t slash = copy.find_last_of('/');
  const std::string name = slash == std::string::npos ? copy : copy.substr(slash + 1);
  const std::string folder = slash == std::string::npos ? "." : copy.substr(0, slash);
  return {"save-moved-aside:" + copy,
          "Your save file was damaged and could not be read. It has been kept as " + name + " in " +
              folder + ", and a new save file holds your cubes and unlocks from now on.",
          "Tu archivo de guardado estaba dañado y no se pudo leer. Se ha guardado como " + name +
              " en " + folder +
              ", y un archivo nuevo guarda tus cubos y desbloqueos a partir de ahora."};
}

engine::PlayerNotice SaveLoad::notWrittenNotice() {
  return {"save-not-written",
          "Your progress could not be saved. It is kept while the game stays open.",
          "No se pudo guardar tu progreso. Se mantiene mientras el juego siga abierto."};
}

std::vector<int32_t> SaveLoad::defaultTable(int entries) {
  std::vector<int32_t> table(static_cast<size_t>(entries), 0);
  table[0] = 1;
  return table;
}

void SaveLoad::LoadFile() {
  if (!haveStorage()) {
    return;
  }
  if (state().unsaved) {
    // The file is older than what the player has now: try again to write, never read it back.
    writeFile(true);
    return;
  }
  std::optional<GameSave> save;
  const Found found = inspect(save);
  if (found == Found::Refused) {
    return;
  }
  if (found == Found::Missing) {
    writeFile(false);
    return;
  }
  state().lastError.clear();
  overallCubesQ = save->overallCubesQ;
  unlockedShips = std::move(save->unlocked);
  unlockedLevels = std::move(save->unlockedLevels);
  // A table the file lacks is repaired at once; saving fills any other missing table too.
  if (!unlockedShips) {
    unlockedShips = defaultTable(Quantity::cantidadNaves);
    writeFile(false);
  }
  if (!unlockedLevels) {
    unlockedLevels = defaultTable(Quantity::cantidadLevels);
    writeFile(false);
  }
}

void SaveLoad::SaveFile() { writeFile(true); }

void SaveLoad::changeCubes(int64_t cubes, const std::function<void()>& alongside) {
  LoadFile();
  addCubes(cubes);
  if (alongside) {
    alongside();
  }
  SaveFile();
}

void SaveLoad::addCubes(int64_t cubes) {
  const int64_t sum = static_cast<int64_t>(overallCubesQ) + cubes;
  overallCubesQ = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                           std::numeric_limits<int32_t>::max()));
}
