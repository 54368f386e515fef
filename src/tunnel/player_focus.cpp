// A run stops when the player leaves the window: unseen, a hard run would be lost.
#include "engine/log.h"
#include "engine/scene.h"
#include "tunnel/player.h"

void Player::windowLeft() {
  const bool countingDown = dieFinal && !paused && !finish && panel_.counting();
  if (countingDown) {
    // The revive would let the run go on unseen: the countdown starts again from the pause.
    cancelInvoke(&Player::counter3);
    cancelInvoke(&Player::counter2);
    cancelInvoke(&Player::counter1);
    cancelInvoke(&Player::reviveFinal);
    panel_.endCount(false);
    dieFinal = false;  // the pause takes the frozen run over
  } else if (dieStart || dieFinal) {
    return;  // crashing, game over, paused or completed: nothing runs on unseen
  }
  Pause();
  scene().log().info("run: paused, the window was left");
}
