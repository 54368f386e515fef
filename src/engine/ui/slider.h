#pragma once

#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A value between minValue and maxValue (either order), optionally whole numbers only.
class Slider : public Selectable {
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  SliderDirection direction = SliderDirection::LeftToRight;
  // Fraction of the range one keyboard or gamepad step moves (at least 1 with whole numbers).
  float keyStep = 0.1f;
  // Colour of the filled part of the track (the drawing's accent when alpha is 0).
  glm::vec4 fillColor{0.0f};
  UiEvent<float> onValueChanged;

  // The value within the current range.
  float value() const { return clampValue(value_); }
  // Clamps (and rounds with whole numbers); notifies when the result differs. NaN is ignored.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  // 0 at minValue, 1 at maxValue (0 when the range is empty).
  float normalizedValue() const;
  void setNormalizedValue(float t);
  float clampValue(float v) const;

  bool moveWhileFocused(NavDirection direction) override;

 private:
  void set(float v, bool sendCallback);
  float value_ = 0.0f;
};

}  // namespace engine
