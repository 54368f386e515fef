/*
 * Shows a stored fraction as an image fill and a percentage label, skipping whichever widget is
 * null. BarValue() stores the value before showing it, so one written before start() is shown
 * again there.
 */
#include "menu/progress_bar.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menu/percent_text.h"

void ProgressBar::awake() {
  if (engine::Transform* b = transform().find("Bar")) {
    bar = b->gameObject().getComponent<engine::Image>();
  }
  if (engine::Transform* t = transform().find("Text")) {
    txtTitle = t->gameObject().getComponent<engine::Text>();
  }
}

void ProgressBar::start() {
  if (txtTitle != nullptr) {
    txtTitle->text = "0%";
  }
  UpdateValue(barValue);
}

void ProgressBar::BarValue(float value) {
  // A NaN (a track of unknown length) reads as nothing played rather than poisoning the bar.
  barValue = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 100.0f);
  UpdateValue(barValue);
}

// Stores nothing, so barValue keeps its old number; 0.5 sets the fill to 0.5 and the label to
// "50%".
void ProgressBar::UpdateValue(float val) {
  if (bar != nullptr) {
    bar->setFillAmount(val);
  }
  if (txtTitle != nullptr) {
    txtTitle->text = percentTruncated(val);
  }
}
