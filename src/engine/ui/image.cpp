/*
 * Stores the fill fraction, refusing NaN first because std::clamp would not bring it into range.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Image::setFillAmount(float amount) {
  if (std::isnan(amount)) {
    return;
  }
  fillAmount_ = std::clamp(amount, 0.0f, 1.0f);
}

}  // namespace engine
