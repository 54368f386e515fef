#pragma once

#include <glm/glm.hpp>

#include "engine/component.h"
#include "engine/ui/ui_types.h"

namespace engine {

enum class CanvasScaleMode {
  Expand,             // the whole reference area fits: min(width ratio, height ratio)
  Shrink,             // the reference area covers the window: max of the ratios
  MatchWidthOrHeight  // blends the two ratios (logarithmically) by matchWidthOrHeight
};

// The root of a UI tree. Everything under it is laid out in reference units and scaled to the
// window by scaleMode (by default the 1280 x 720 reference area always fits, and the longer
// side of the window gets extra room). A disabled Canvas hides its subtree; a Canvas below
// another is a screen inside it.
class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1280.0f;
  static constexpr float kReferenceHeight = 720.0f;

  glm::vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
  CanvasScaleMode scaleMode = CanvasScaleMode::Expand;
  // With MatchWidthOrHeight: 0 follows the width, 1 the height.
  float matchWidthOrHeight = 0.5f;
  // Root canvases draw in increasing order (ties: scene order, the kept scene last).
  int sortingOrder = 0;
  // Whether keyboard and gamepad focus may reach its widgets (off for a run's HUD, so the
  // arrow keys steer).
  bool navigation = true;

  // Pixels per reference unit for a window of this many pixels; 1 for a degenerate window.
  float scaleFactor(glm::vec2 screenPixels) const;
  // The whole window in reference units.
  UiRect rootRect(glm::vec2 screenPixels) const;
};

// Fades and locks a UI subtree: alpha multiplies everything drawn below it; interactable false
// makes its widgets ignore input; blocksRaycasts false lets pointer input pass through.
class CanvasGroup : public Component {
 public:
  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
