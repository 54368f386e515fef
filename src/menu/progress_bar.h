#pragma once

#include "engine/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The track progress bar of a run: a fill image (child "Bar") and a percentage label
// (child "Text"). The run writes the played fraction of the track, 0 to 1.
class ProgressBar : public engine::Component {
 public:
  engine::Image* bar = nullptr;
  engine::Text* txtTitle = nullptr;
  float barValue = 0.0f;

  // Finds the children "Bar" and "Text".
  void awake() override;
  // Shows "0%", then the stored value.
  void start() override;

  float BarValue() const { return barValue; }
  // Clamps to 0 .. 100, stores and shows the value.
  void BarValue(float value);
  // Fill amount = val (the image keeps it within 0 .. 1); text = val × 100 truncated, "%".
  void UpdateValue(float val);
};
