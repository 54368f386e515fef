// Any bytes given to the save file reader are either a message (whose root is in its table and
// which ends within the input) or refused with the byte where it went wrong; a save record that
// reads writes back to a file that reads as the same record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "progression/game_save.h"
#include "progression/nrbf_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto message = nrbf::readMessage(bytes, error);
  if (!message) {
    if (error.rfind("byte ", 0) != 0) {
      std::abort();  // every refusal names its byte
    }
  } else if (message->size > size || message->root() == nullptr) {
    std::abort();
  }
  const auto save = GameSave::deserialize(bytes, error);
  if (save && !message) {
    std::abort();  // a record out of a message the reader refused
  }
  if (save) {
    const auto again = GameSave::deserialize(save->serialize(), error);
    if (!again || again->overallCubesQ != save->overallCubesQ ||
        again->unlocked != save->unlocked || again->unlockedLevels != save->unlockedLevels) {
      std::abort();
    }
  }
  return 0;
}
