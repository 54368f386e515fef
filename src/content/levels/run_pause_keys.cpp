/*
 * Maps Escape to a pause or a resume by reading the player's state flags.
 */
#include "content/levels/run_pause_keys.h"

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "tunnel/player.h"

namespace content {

void RunPauseKeys::update() {
  if (player == nullptr || !scene().engine().input().keyDown(engine::Key::Escape)) {
    return;
  }
  Player& p = *player;
  // An enabled Contador means the countdown is running, so a second press must not resume again.
  const bool counting = p.Contador != nullptr && p.Contador->enabled();
  if (!p.dieStart && !p.dieFinal) {
    p.Pause();
  } else if (p.paused && p.dieFinal && !counting) {
    p.continueGamePopUp();
  }
}

}  // namespace content
