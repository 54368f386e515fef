/*
 * Holds a scroll position as a fraction of the overflow last reported by layout: scrollBy divides
 * a distance by that overflow, and contentOffset multiplies by it to get the shift.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

void ScrollRect::setNormalizedPosition(glm::vec2 p) {
  glm::vec2 next = position_;
  if (!std::isnan(p.x)) next.x = p.x;
  if (!std::isnan(p.y)) next.y = p.y;
  if (next == position_) return;
  position_ = next;
  onValueChanged.invokeWith(
      [this](auto&& call) { scene().engine().safeCall(*this, "onValueChanged", call); }, position_);
}

void ScrollRect::scrollBy(glm::vec2 distance) {
  // Starting from the drawn position keeps an overshoot such as 1.2 from swallowing the first part
  // of a scroll back.
  glm::vec2 p = glm::clamp(position_, glm::vec2(0.0f), glm::vec2(1.0f));
  if (horizontal && overflow_.x > 0.0f)
    p.x = std::clamp(p.x + distance.x / overflow_.x, 0.0f, 1.0f);
  if (vertical && overflow_.y > 0.0f) p.y = std::clamp(p.y - distance.y / overflow_.y, 0.0f, 1.0f);
  setNormalizedPosition(p);
}

glm::vec2 ScrollRect::contentOffset() const {
  const glm::vec2 p = glm::clamp(position_, glm::vec2(0.0f), glm::vec2(1.0f));
  // y is flipped because 1 means top: with an overflow of 200, y 0.75 gives 50 and y 1 gives 0.
  return {horizontal ? -p.x * overflow_.x : 0.0f, vertical ? (1.0f - p.y) * overflow_.y : 0.0f};
}

void ScrollRect::setLayoutExtent(glm::vec2 viewportSize, glm::vec2 contentSize) {
  viewport_ = viewportSize;
  overflow_ = glm::max(contentSize - viewportSize, glm::vec2(0.0f));
}

}  // namespace engine
