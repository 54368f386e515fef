#pragma once

#include <string>

namespace engine {

// A handle to an off-screen colour target (with optional depth) owned by the renderer, or to the
// screen (id 0). Handles are plain values; the renderer keeps the pixels.
struct RenderTexture {
  int id = 0;      // 0 = the screen, -1 = a target that could not be made
  int width = 0;   // pixels
  int height = 0;  // pixels
  // The share of the light the target's pixels hold: 0.5 in a picture that keeps light up to 2
  // in 8 bits (TargetRange::HalvedPicture); who reads it scales by 1 / light.
  float light = 1.0f;

  bool isScreen() const { return id == 0; }
  // False for the handle a renderer gives when it could not make a target (id -1).
  bool valid() const { return id >= 0; }
  // The name under which a material can sample this target (Material::setTexture).
  std::string textureName() const { return "#rt" + std::to_string(id); }
  bool operator==(const RenderTexture& o) const { return id == o.id; }
};

}  // namespace engine
