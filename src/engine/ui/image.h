#pragma once

#include <glm/glm.hpp>
#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class ImageFill {
  None,        // the whole image
  Horizontal,  // a part of the width; fillOrigin 0 left, 1 right
  Vertical,    // a part of the height; fillOrigin 0 bottom, 1 top
  Radial360    // a pie from the top, clockwise unless fillClockwise is false
};

// A coloured shape or picture in the rectangle. sprite "" is a (rounded) rectangle, "circle" a
// disc, "ring" a circle outline; any other name is a picture assets/ui/<name>.png (a missing
// file is logged once and drawn as a rectangle).
class Image : public Graphic {
 public:
  std::string sprite;
  ImageFill fillMethod = ImageFill::None;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Rounded corners, in reference units.
  float cornerRadius = 0.0f;
  // An outline drawn over the edge (width in reference units; 0 = none).
  glm::vec4 outlineColor{0.0f};
  float outlineWidth = 0.0f;
  // Line width of the "ring" sprite, in reference units.
  float ringWidth = 6.0f;

  float fillAmount() const { return fillAmount_; }
  // Kept within 0..1; NaN leaves the fill as it was.
  void setFillAmount(float amount);

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace engine
