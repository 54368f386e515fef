#pragma once

#include <cstdint>
#include <string>

#include "support/headless_engine.h"

namespace testing_support {

// The headless engine for game tests: the game state kept across scenes (distance travelled,
// counters, ...) starts from its initial values, as in a fresh process.
class HeadlessGame : public HeadlessEngine {
 public:
  explicit HeadlessGame(uint64_t seed = 1, std::string prefsPath = "");
};

}  // namespace testing_support
