#include "support/headless_game.h"

#include <utility>

#include "progression/game_state.h"

namespace testing_support {

// The game state is reset after the engine exists but before any scene is built in it: nothing
// of the game has run yet.
HeadlessGame::HeadlessGame(uint64_t seed, std::string prefsPath)
    : HeadlessEngine(seed, std::move(prefsPath)) {
  resetGameState();
  engine().services().setBorrowed(&gameState());
}

}  // namespace testing_support
