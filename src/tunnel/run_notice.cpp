/*
 * Puts a message on the panel and counts its time down in update, which hides the panel at zero.
 */
#include "tunnel/run_notice.h"

#include <cmath>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/text.h"

void RunNotice::show(const std::string& text) {
  if (label != nullptr) {
    label->text = text;
  }
  if (panel != nullptr) {
    panel->setActive(true);
  }
  // A zero, negative or non-finite setting falls back to 8 seconds.
  left_ = std::isfinite(seconds) && seconds > 0.0f ? seconds : kDefaultSeconds;
}

void RunNotice::update() {
  if (left_ <= 0.0f) {
    return;
  }
  left_ -= scene().time().deltaTime;
  if (left_ <= 0.0f && panel != nullptr) {
    panel->setActive(false);
  }
}
