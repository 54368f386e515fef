#pragma once

#include <glm/glm.hpp>

#include "engine/ui/selectable.h"

namespace engine {

// Picks an RGBA colour (channels 0..1 from the drawing; code may set any finite value).
class ColorPicker : public Selectable {
 public:
  // Shows an alpha bar as well.
  bool showAlpha = false;
  UiEvent<glm::vec4> onValueChanged;

  const glm::vec4& color() const { return color_; }
  // Notifies only when the colour differs from the one held; non-finite channels are ignored.
  void setColor(const glm::vec4& c);
  void setColorWithoutNotify(const glm::vec4& c);

 private:
  bool accept(const glm::vec4& c) const;
  glm::vec4 color_{1.0f};
};

}  // namespace engine
