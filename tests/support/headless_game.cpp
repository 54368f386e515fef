#include "support/headless_game.h"

#include <utility>

#include "content/game_statics.h"

namespace testing_support {

// The statics are reset after the engine exists but before any scene is built in it: nothing
// of the game has run yet.
HeadlessGame::HeadlessGame(uint64_t seed, std::string prefsPath)
    : HeadlessEngine(seed, std::move(prefsPath)) {
  content::resetGameStatics();
}

}  // namespace testing_support
