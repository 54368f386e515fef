/*
 * Turns a window size in pixels into a scale and a layout rectangle in reference units. The
 * rectangle is the window divided by the scale, so it keeps the window's shape.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFactor(glm::vec2 screenPixels) const {
  // Written as negated comparisons so that NaN is turned away along with zero and negative sizes,
  // before any division or logarithm.
  if (!(screenPixels.x > 0.0f) || !(screenPixels.y > 0.0f) || !(referenceResolution.x > 0.0f) ||
      !(referenceResolution.y > 0.0f)) {
    return 1.0f;
  }
  const float rw = screenPixels.x / referenceResolution.x;
  const float rh = screenPixels.y / referenceResolution.y;
  switch (scaleMode) {
    case CanvasScaleMode::Expand:
      return std::min(rw, rh);
    case CanvasScaleMode::Shrink:
      return std::max(rw, rh);
    case CanvasScaleMode::MatchWidthOrHeight:
      break;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(rw);
  const float logH = std::log2(rh);
  // Blending logarithms treats doubling and halving alike: ratios 2 and 0.5 at match 0.5 give 1,
  // where a plain average gives 1.25.
  return std::exp2(logW + (logH - logW) * match);
}

UiRect Canvas::rootRect(glm::vec2 screenPixels) const {
  const float s = scaleFactor(screenPixels);
  if (!(screenPixels.x > 0.0f) || !(screenPixels.y > 0.0f)) {
    return {0.0f, 0.0f, referenceResolution.x, referenceResolution.y};
  }
  return {0.0f, 0.0f, screenPixels.x / s, screenPixels.y / s};
}

}  // namespace engine
