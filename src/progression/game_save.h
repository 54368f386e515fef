#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// An unlock table: one entry per vehicle or level slot, 1 = unlocked; none when absent.
using UnlockTable = std::optional<std::vector<int32_t>>;

// The record stored in the save file: the cube balance and the two unlock tables.
class GameSave {
 public:
  GameSave(int32_t o, UnlockTable u, UnlockTable uL)
      : overallCubesQ(o), unlocked(std::move(u)), unlockedLevels(std::move(uL)) {}

  int32_t overallCubesQ;
  UnlockTable unlocked;
  UnlockTable unlockedLevels;

  // Name of the code library the record is declared in, as the file names it.
  static constexpr const char* kLibraryName =
      "Torusonic, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
  // Largest save file the reader takes; ours is about 250 bytes.
  static constexpr size_t kMaxFileBytes = 1 << 20;

  // The whole message: header, library, the GameSave record, its two arrays (or null records
  // for absent tables), MessageEnd.
  std::string serialize() const;
  // Reads a message whose root object is a GameSave holding overallCubesQ (a 32-bit integer)
  // and unlocked and unlockedLevels (arrays of 32-bit integers or null), in any order. Bytes
  // after MessageEnd are ignored. Anything else gives none and a reason in error.
  static std::optional<GameSave> deserialize(std::string_view bytes, std::string& error);
};
