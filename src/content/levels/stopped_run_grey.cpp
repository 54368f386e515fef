/*
 * Each update compares the filter's enabled state with whether the end panel is up on an
 * unfinished run, and switches the filter only when they differ.
 */
#include "content/levels/stopped_run_grey.h"

#include "effects/bw_post.h"
#include "engine/game_object.h"
#include "tunnel/player.h"

namespace content {

bool StoppedRunGrey::stopped(const Player& player) {
  return player.gameOver != nullptr && player.gameOver->activeSelf() && !player.finish;
}

void StoppedRunGrey::update() {
  if (player == nullptr || filter == nullptr) {
    return;
  }
  const bool grey = stopped(*player);
  if (filter->enabled() != grey) {
    filter->setEnabled(grey);
  }
}

}  // namespace content
