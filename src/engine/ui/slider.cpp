/*
 * Keeps a number inside a range whose ends may come in either order. The value is clamped when
 * written and again when read, so moving the bounds later cannot make value() leave them. Direct,
 * normalized and focus-step changes end in set(), which notifies only if the clamped result
 * differs.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Slider::clampValue(float v) const {
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  float out = std::clamp(v, lo, hi);
  if (wholeNumbers) {
    out = std::round(out);
    // Rounding may leave a fractional range; stay inside it.
    if (out < lo) out = std::ceil(lo);
    if (out > hi) out = std::floor(hi);
    // Reached when the range holds no whole number: in 0.2 to 0.8, 0.5 rounds to 1, floor(0.8)
    // gives 0, and the result falls back to 0.2.
    if (out < lo || out > hi) out = lo;
  }
  return out;
}

void Slider::setValue(float v) { set(v, true); }

void Slider::setValueWithoutNotify(float v) { set(v, false); }

void Slider::set(float v, bool sendCallback) {
  if (std::isnan(v)) {
    warn("value NaN ignored");
    return;
  }
  const float before = value();
  value_ = clampValue(v);
  if (value_ != before && sendCallback) {
    notify(onValueChanged, "onValueChanged", value_);
  }
}

float Slider::normalizedValue() const {
  if (minValue == maxValue) return 0.0f;
  return (value() - minValue) / (maxValue - minValue);
}

void Slider::setNormalizedValue(float t) {
  if (std::isnan(t)) return;
  setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

bool Slider::moveWhileFocused(NavDirection d) {
  const bool horizontal =
      direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  float sign = 0.0f;
  if (horizontal && d == NavDirection::Right) sign = 1.0f;
  if (horizontal && d == NavDirection::Left) sign = -1.0f;
  if (!horizontal && d == NavDirection::Up) sign = 1.0f;
  if (!horizontal && d == NavDirection::Down) sign = -1.0f;
  if (sign == 0.0f || !isInteractable()) return false;
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) {
    sign = -sign;
  }
  float step = std::abs(maxValue - minValue) * keyStep;
  if (wholeNumbers) step = std::max(1.0f, std::round(step));
  // With minValue 10 and maxValue 0 the factor is -1, so a positive sign still moves towards
  // maxValue.
  setValue(value() + sign * step * (maxValue >= minValue ? 1.0f : -1.0f));
  return true;
}

}  // namespace engine
