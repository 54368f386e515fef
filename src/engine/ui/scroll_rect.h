#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/ui_event.h"

namespace engine {

class RectTransform;

// A viewport that clips and scrolls its content (a child, usually with a GridLayout). The
// normalized position is x 0 = left edge shown, 1 = right edge; y 1 = top shown, 0 = bottom.
// A position set slightly past 0 or 1 is kept as set and drawn clamped.
class ScrollRect : public Component {
 public:
  RectTransform* content = nullptr;
  bool horizontal = false;
  bool vertical = true;
  // Reference units per mouse-wheel notch.
  float scrollSensitivity = 60.0f;
  UiEvent<glm::vec2> onValueChanged;

  glm::vec2 normalizedPosition() const { return position_; }
  // NaN components are ignored; notifies when the position changes.
  void setNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition() const { return position_.x; }
  void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, position_.y}); }
  float verticalNormalizedPosition() const { return position_.y; }
  void setVerticalNormalizedPosition(float y) { setNormalizedPosition({position_.x, y}); }

  // Scrolls by a distance in reference units (x > 0 shows more on the right, y > 0 shows more
  // below), clamped to the content, along the enabled axes only.
  void scrollBy(glm::vec2 distance);
  // How far the content is larger than the viewport, from the latest layout (reference units).
  glm::vec2 overflow() const { return overflow_; }
  // The content's shift for the current position (x <= 0, y >= 0), from the latest layout.
  glm::vec2 contentOffset() const;
  // Written by the layout walk each time it lays the viewport out.
  void setLayoutExtent(glm::vec2 viewportSize, glm::vec2 contentSize);
  glm::vec2 viewportSize() const { return viewport_; }

 private:
  glm::vec2 position_{0.0f, 1.0f};
  glm::vec2 overflow_{0.0f};
  glm::vec2 viewport_{0.0f};
};

}  // namespace engine
