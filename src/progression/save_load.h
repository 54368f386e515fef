#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "progression/game_save.h"

namespace engine {
class Log;
}

// Where the save file lives and where its problems are reported. The program sets it once at
// start-up (tests per case); the log must outlive every later LoadFile and SaveFile.
struct SaveStorage {
  std::string dataFolder;  // empty: nothing is read or written
  engine::Log* log = nullptr;
  // Another instance holds the data folder: the file is read but never written or copied.
  bool readOnly = false;
  // Flush each write to the disk before it replaces the old file (off only in benchmarks).
  bool sync = true;
};

// A problem with the save file the player must hear about, in both languages.
struct SaveProblem {
  const char* spanish;
  const char* english;
  const char* text(bool spanishLanguage) const { return spanishLanguage ? spanish : english; }
};

// The cube balance and the two unlock tables, kept for as long as the program runs, and the
// file they are stored in.
class SaveLoad {
 public:
  static int32_t overallCubesQ;
  static UnlockTable unlockedShips;
  static UnlockTable unlockedLevels;

  // Refreshes the three values from the file. A missing file is created from the values in
  // memory; a file lacking a table gets the default table and is written back. A file that
  // cannot be read or is not a save file leaves the values and the file untouched: the
  // reason is logged, a copy of the file is kept beside it ("a0sd45.dat.damaged") and the
  // player is told once.
  static void LoadFile();
  // Writes the three values (absent tables first get their default) to a new file that then
  // replaces the old one, so a crash leaves the old file or the new one. An existing file
  // that cannot be read or is not a save file is never replaced (see LoadFile).
  static void SaveFile();

  static constexpr const char* kFileName = "a0sd45.dat";
  // Suffix of the copy kept of a file that is not a save file; later different copies get
  // "-2", "-3", ...
  static constexpr const char* kDamagedSuffix = ".damaged";
  static constexpr int kMaxDamagedCopies = 20;

  static void useStorage(SaveStorage storage);
  static std::string filePath();
  // Why the last LoadFile or SaveFile stopped short, or empty when it did its work.
  static const std::string& lastError();
  // The problem to show the player, once: later calls give none until another kind occurs.
  static std::optional<SaveProblem> takeProblemForPlayer();
  // Adds cubes to the balance, held at the largest balance the file can store rather than
  // wrapping round to a negative one.
  static void addCubes(int64_t cubes);
  // Entries with entry 0 unlocked.
  static std::vector<int32_t> defaultTable(int entries);

  static constexpr SaveProblem kUnreadableProblem{
      "No se pudo leer tu archivo de guardado. Tus cubos y desbloqueos se mantienen en esta "
      "sesión pero no se guardan, y el archivo no se ha tocado.",
      "Your save file could not be read. Your cubes and unlocks are kept for this session but "
      "not saved, and the file has not been touched."};
  static constexpr SaveProblem kWriteProblem{
      "No se pudo guardar tu progreso. Se mantiene mientras el juego siga abierto.",
      "Your progress could not be saved. It is kept while the game stays open."};

  // Program-start values: balance 0, no tables, no storage, no pending problem.
  static void resetStatics();
};
