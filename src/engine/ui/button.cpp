#include "engine/ui/button.h"

namespace engine {

bool Button::press() {
  if (!isInteractable()) {
    return false;
  }
  notify(onClick, "onClick");
  return true;
}

void Button::pointerDown() {
  if (!isInteractable()) {
    return;
  }
  held_ = true;
  notify(onPointerDown, "onPointerDown");
}

void Button::pointerUp() {
  // The up goes out even when the button was hidden or locked meanwhile, so nothing stays held.
  if (!held_) {
    return;
  }
  held_ = false;
  notify(onPointerUp, "onPointerUp");
}

}  // namespace engine
