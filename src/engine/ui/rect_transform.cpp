/*
 * Finds the pivot's point in the parent first, then lays the rectangle around it, so a change of
 * sizeDelta grows it about the pivot.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

glm::vec2 RectTransform::pivotIn(const UiRect& parent) const {
  const glm::vec2 a0 = parent.min() + anchorMin * parent.size();
  const glm::vec2 a1 = parent.min() + anchorMax * parent.size();
  return a0 + (a1 - a0) * pivot + anchoredPosition;
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
  const glm::vec2 span = (anchorMax - anchorMin) * parent.size();
  const glm::vec2 size = span + sizeDelta;
  const glm::vec2 origin = pivotIn(parent) - pivot * size;
  return {origin.x, origin.y, size.x, size.y};
}

void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchor;
  anchorMax = anchor;
  pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

void RectTransform::stretch(float left, float right, float top, float bottom) {
  anchorMin = {0.0f, 0.0f};
  anchorMax = {1.0f, 1.0f};
  pivot = {0.5f, 0.5f};
  // Insets shrink the size and shift the centre: left 10 and right 30 in a width of 200 give width
  // 160 and offset -10, so the rectangle runs from 10 to 170.
  sizeDelta = {-(left + right), -(top + bottom)};
  anchoredPosition = {(left - right) * 0.5f, (bottom - top) * 0.5f};
}

}  // namespace engine
