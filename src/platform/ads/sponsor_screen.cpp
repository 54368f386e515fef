/*
 * Counts a video's remaining time down each frame and reports its end once, through onEnd.
 */
#include "platform/ads/sponsor_screen.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/scene.h"

namespace platform {

void SponsorScreen::update() {
  if (ended_) {
    return;
  }
  secondsLeft -= scene().time().deltaTime;
  if (countdown != nullptr) {
    // Rounded up, so 4.2 seconds show as 5 and 0 appears only when time is up.
    const int whole = static_cast<int>(std::ceil(std::max(secondsLeft, 0.0f)));
    countdown->text = "<b>" + std::to_string(whole) + "</b>";
  }
  if (secondsLeft <= 0.0f) {
    finish(true);
  }
}

void SponsorScreen::skip() { finish(false); }

void SponsorScreen::finish(bool watched) {
  if (ended_) {
    return;
  }
  // Set before the callback, so a skip and a run-out cannot both report.
  ended_ = true;
  if (onEnd) {
    onEnd(watched);
  }
}

}  // namespace platform
