/*
 * Setters turn reported states into one-frame edges by comparing them with the held state;
 * beginFrame clears the edges but keeps held states and axes, so it must run before a frame's
 * setters.
 */
#include "engine/input.h"

namespace engine {

float Input::axis(std::string_view name) const {
  auto it = axes_.find(name);
  return it == axes_.end() ? 0.0f : it->second;
}

void Input::beginFrame() {
  down_.fill(false);
  up_.fill(false);
  padDown_.fill(false);
  mouseDown_.fill(false);
  dropped_.clear();
  focusLost_ = false;
}

void Input::setKey(Key k, bool down) {
  const size_t i = index(k);
  // Repeated down reports add no edge; a press and release within one frame leave both down_ and
  // up_ set.
  if (down && !held_[i]) {
    down_[i] = true;
  }
  if (!down && held_[i]) {
    up_[i] = true;
  }
  held_[i] = down;
}

void Input::setPadButton(PadButton b, bool down) {
  const size_t i = padIndex(b);
  if (i >= kPadButtons) {
    return;
  }
  if (down && !padHeld_[i]) {
    padDown_[i] = true;
  }
  padHeld_[i] = down;
}

void Input::setMouseButton(int button, bool down) {
  if (button < 0 || button >= 3) {
    return;
  }
  if (down && !mouseHeld_[button]) {
    mouseDown_[button] = true;
  }
  mouseHeld_[button] = down;
}

}  // namespace engine
