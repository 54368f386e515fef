/*
 * Holds a colour that changes only when all four channels are finite, through a notifying setter
 * or a silent one.
 */
#include "engine/ui/color_picker.h"

#include <cmath>

namespace engine {

bool ColorPicker::accept(const glm::vec4& c) const {
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(c[i])) {
      warn("colour with a non-finite channel ignored");
      return false;
    }
  }
  return true;
}

void ColorPicker::setColor(const glm::vec4& c) {
  // A stored NaN would differ from itself and notify on every call.
  if (!accept(c) || c == color_) return;
  color_ = c;
  notify(onValueChanged, "onValueChanged", color_);
}

void ColorPicker::setColorWithoutNotify(const glm::vec4& c) {
  if (accept(c)) color_ = c;
}

}  // namespace engine
