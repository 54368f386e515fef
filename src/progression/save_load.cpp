#include "progression/save_load.h"

#include <algorithm>
#include <limits>

#include "engine/io/file_io.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/player_notices.h"
#include "progression/quantity.h"

int32_t SaveLoad::overallCubesQ = 0;
UnlockTable SaveLoad::unlockedShips;
UnlockTable SaveLoad::unlockedLevels;

namespace {

// What SaveLoad remembers besides the three values: the storage and what was already said.
struct SaveState {
  SaveStorage storage;
  std::string lastError;
  std::string lastLogged;
  std::string lastCopied;  // bytes of the last damaged file kept, to keep each one once
  bool toldReadOnly = false;
};

SaveState& state() {
  static SaveState s;
  return s;
}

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

// Keeps the bytes of a file that is not a save file beside it, under the first free name, or
// finds them already kept there.
void keepCopy(const std::string& path, const std::string& bytes) {
  SaveState& s = state();
  if (s.storage.readOnly || bytes == s.lastCopied) {
    return;
  }
  for (int n = 1; n <= SaveLoad::kMaxDamagedCopies; ++n) {
    const std::string copy =
        path + SaveLoad::kDamagedSuffix + (n == 1 ? "" : "-" + std::to_string(n));
    const engine::io::ReadResult existing =
        engine::io::readRegularFile(copy, GameSave::kMaxFileBytes);
    if (existing.ok() && existing.bytes == bytes) {
      s.lastCopied = bytes;
      return;
    }
    if (existing.status.error != engine::io::FileError::Missing) {
      continue;  // another copy, or something we must not touch
    }
    const engine::io::FileStatus written = engine::io::writeFileAtomically(copy, bytes);
    if (written.ok()) {
      s.lastCopied = bytes;
      logOnce("save file: a copy of the unreadable file is kept as " +
              engine::io::toValidUtf8(copy));
    } else {
      logOnce("save file: no copy of the unreadable file could be kept: " + written.message);
    }
    return;
  }
  logOnce("save file: no copy kept, " + std::to_string(SaveLoad::kMaxDamagedCopies) +
          " copies are there already");
}

// A file is there that we could not use: nothing changes in memory or on disk.
void refuseFile(const std::string& reason, const std::string* bytes) {
  SaveState& s = state();
  s.lastError = reason;
  logOnce("save file " + reason +
          "; the cubes and unlocks stay in memory and the file is left as it is");
  if (bytes != nullptr) {
    keepCopy(SaveLoad::filePath(), *bytes);
  }
  tell(SaveLoad::unreadableNotice());
}

// The file at the save path: missing (nothing), healthy (its record) or refused (reason
// logged and told). Returns false when it was refused.
bool inspect(std::optional<GameSave>& save, bool& missing) {
  const std::string path = SaveLoad::filePath();
  const engine::io::ReadResult read = engine::io::readRegularFile(path, GameSave::kMaxFileBytes);
  missing = read.status.error == engine::io::FileError::Missing;
  if (missing) {
    return true;
  }
  if (!read.ok()) {
    refuseFile(read.status.message, nullptr);
    return false;
  }
  std::string error;
  save = GameSave::deserialize(read.bytes, error);
  if (!save) {
    refuseFile(engine::io::toValidUtf8(path) + ": " + error, &read.bytes);
    return false;
  }
  return true;
}

bool haveStorage() {
  SaveState& s = state();
  if (s.storage.dataFolder.empty()) {
    s.lastError = "no data folder is set";
    return false;
  }
  return true;
}

}  // namespace

void SaveLoad::useStorage(SaveStorage storage) { state().storage = std::move(storage); }

std::string SaveLoad::filePath() { return state().storage.dataFolder + "/" + kFileName; }

const std::string& SaveLoad::lastError() { return state().lastError; }

engine::PlayerNotice SaveLoad::unreadableNotice() {
  return {"save-unreadable",
          "Your save file could not be read. Your cubes and unlocks are kept for this session "
          "but not saved, and the file has not been touched.",
          "No se pudo leer tu archivo de guardado. Tus cubos y desbloqueos se mantienen en esta "
          "sesión pero no se guardan, y el archivo no se ha tocado."};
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

void SaveLoad::resetStatics() {
  overallCubesQ = 0;
  unlockedShips.reset();
  unlockedLevels.reset();
  state() = SaveState{};
}

void SaveLoad::LoadFile() {
  if (!haveStorage()) {
    return;
  }
  std::optional<GameSave> save;
  bool missing = false;
  if (!inspect(save, missing)) {
    return;
  }
  if (missing) {
    SaveFile();
    return;
  }
  state().lastError.clear();
  overallCubesQ = save->overallCubesQ;
  unlockedShips = std::move(save->unlocked);
  unlockedLevels = std::move(save->unlockedLevels);
  // A table the file lacks is repaired at once; saving fills any other missing table too.
  if (!unlockedShips) {
    unlockedShips = defaultTable(Quantity::cantidadNaves);
    SaveFile();
  }
  if (!unlockedLevels) {
    unlockedLevels = defaultTable(Quantity::cantidadLevels);
    SaveFile();
  }
}

void SaveLoad::SaveFile() {
  if (!haveStorage()) {
    return;
  }
  SaveState& s = state();
  if (s.storage.readOnly) {
    s.lastError = "the data folder is in use by another instance; nothing is written";
    if (!s.toldReadOnly) {
      s.toldReadOnly = true;
      logOnce("save file: " + s.lastError);
    }
    return;
  }
  std::optional<GameSave> existing;
  bool missing = false;
  if (!inspect(existing, missing)) {
    return;
  }
  if (!unlockedShips) {
    unlockedShips = defaultTable(Quantity::cantidadNaves);
  }
  if (!unlockedLevels) {
    unlockedLevels = defaultTable(Quantity::cantidadLevels);
  }
  const std::string bytes = GameSave(overallCubesQ, unlockedShips, unlockedLevels).serialize();
  engine::io::WriteOptions options;
  options.sync = s.storage.sync;
  const engine::io::FileStatus written =
      engine::io::writeFileAtomically(filePath(), bytes, options);
  if (!written.ok()) {
    s.lastError = written.message;
    logOnce("save file not written: " + written.message);
    tell(notWrittenNotice());
    return;
  }
  s.lastError.clear();
}

void SaveLoad::addCubes(int64_t cubes) {
  const int64_t sum = static_cast<int64_t>(overallCubesQ) + cubes;
  overallCubesQ = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                           std::numeric_limits<int32_t>::max()));
}
