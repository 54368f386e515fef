#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

// Placement of a UI object inside its parent's rectangle, in canvas reference units. The
// anchors are fractions of the parent (0..1); the pivot is a fraction of this rectangle; the
// anchored position is the pivot's offset from the anchors' reference point; sizeDelta is the
// size beyond the anchors' span (the whole size when both anchors are equal). The object's
// Transform adds its local scale (about the pivot) and its rotation about z (drawing only).
class RectTransform : public Component {
 public:
  glm::vec2 anchorMin{0.5f};
  glm::vec2 anchorMax{0.5f};
  glm::vec2 pivot{0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 sizeDelta{100.0f};

  // This rectangle inside a parent rectangle given in the same units (scale not applied).
  UiRect rectIn(const UiRect& parent) const;
  // Where the pivot lands inside the parent rectangle.
  glm::vec2 pivotIn(const UiRect& parent) const;

  // Anchored at one point of the parent with a fixed size (pivot at that point too).
  void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
  // Stretched over the parent with insets from its edges.
  void stretch(float left = 0.0f, float right = 0.0f, float top = 0.0f, float bottom = 0.0f);
};

}  // namespace engine
