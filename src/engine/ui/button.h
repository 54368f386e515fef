#pragma once

#include "engine/ui/selectable.h"

namespace engine {

// A push button. press() is the one way a click happens (pointer, focus + Enter, UiEvents).
class Button : public Selectable {
 public:
  UiEvent<> onClick;

  // Notifies onClick when the button can be operated; false (nothing happens) otherwise.
  bool press();
  void submit() override { press(); }
};

}  // namespace engine
