#include "engine/ui/button.h"

namespace engine {

bool Button::press() {
  if (!isInteractable()) {
    return false;
  }
  notify(onClick, "onClick");
  return true;
}

}  // namespace engine
