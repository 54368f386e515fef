#pragma once

#include "engine/ui/selectable.h"

namespace engine {

// A push button. press() is the one way a click happens (pointer, focus + Enter, UiEvents).
class Button : public Selectable {
 public:
  UiEvent<> onClick;
  // Press and release of a pointer held on the button (an arrow that scrolls while held).
  UiEvent<> onPointerDown;
  UiEvent<> onPointerUp;

  // Notifies onClick when the button can be operated; false (nothing happens) otherwise.
  bool press();
  void submit() override { press(); }
  void pointerDown() override;
  void pointerUp() override;

 private:
  bool held_ = false;  // a down was sent and its up not yet
};

}  // namespace engine
