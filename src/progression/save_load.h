#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "progression/game_save.h"
#include "progression/game_state.h"
#include "progression/save_storage.h"

namespace engine {
class Log;
class PlayerNotices;
struct PlayerNotice;
}  // namespace engine

// The cube balance and the two unlock tables, kept for as long as the program runs, and the
// file they are stored in.
class SaveLoad {
 public:
  static int32_t& overallCubesQ;
  static UnlockTable& unlockedShips;
  static UnlockTable& unlockedLevels;

  // Refreshes the three values from the file. A missing file is created from the values in
  // memory; a file lacking a table gets the default table and is written back. Values that
  // could not be written (unsaved()) are newer than the file: they stay, and the write is tried
  // again. A regular file that is not a save file (damaged, cut short, far too large) is moved
  // aside ("a0sd45.dat.damaged-YYYYmmdd-HHMMSS"), the player is told where it went, and a new
  // file is written from the values in memory. A file that cannot be read (permissions, a FIFO,
  // a folder, a symlink loop), or any file while another instance holds the data folder, leaves
  // the values and the file untouched: the reason is logged and the player told.
  static void LoadFile();
  // Writes the three values (absent tables first get their default) to a new file that then
  // replaces the old one, so a crash leaves the old file or the new one. A damaged file is
  // moved aside first (see LoadFile); one that cannot be read is never replaced. When nothing
  // could be written, the values stay in memory for the session (unsaved()).
  static void SaveFile();

  static constexpr const char* kFileName = "a0sd45.dat";
  // The word in the name a damaged file is moved aside to.
  static constexpr const char* kDamagedTag = "damaged";

  static void useStorage(SaveStorage storage);
  static std::string filePath();
  // Why the last LoadFile or SaveFile stopped short, or empty when it did its work.
  static const std::string& lastError();
  // True while the values in memory hold changes a SaveFile could not write to the file.
  static bool unsaved();
  // Adds cubes to the balance, held at the largest balance the file can store rather than
  // wrapping round to a negative one.
  static void addCubes(int64_t cubes);
  // One change of the balance, by cubes (negative: spent): the file is read once, the balance
  // changed as addCubes does, alongside (when given) makes the other changes the same save
  // records (the unlock a purchase pays for), and the file is written once. A change that
  // cannot be written stands for the session: see unsaved().
  static void changeCubes(int64_t cubes, const std::function<void()>& alongside = nullptr);
  // Entries with entry 0 unlocked.
  static std::vector<int32_t> defaultTable(int entries);

  // Posted once per session when a save file is there that cannot be read or moved aside.
  static engine::PlayerNotice unreadableNotice();
  // Posted when a damaged save file was moved aside to copy (once for each copy).
  static engine::PlayerNotice movedAsideNotice(const std::string& copy);
  // Posted once per session when the new file cannot be written.
  static engine::PlayerNotice notWrittenNotice();
};
