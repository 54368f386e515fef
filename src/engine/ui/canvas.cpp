#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::scaleFactor(glm::vec2 screenPixels) const {
  if (!(screenPixels.x > 0.0f) || !(screenPixels.y > 0.0f) || !(referenceResolution.x > 0.0f) ||
      !(referenceResolution.y > 0.0f)) {
    return 1.0f;
  }
  const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  const float logW = std::log2(screenPixels.x / referenceResolution.x);
  const float logH = std::log2(screenPixels.y / referenceResolution.y);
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
