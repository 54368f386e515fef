#include "progression/game_state.h"

// Made on first use, so the static references bound to it at start-up never see it unbuilt.
GameState& gameState() {
  static GameState state;
  return state;
}
