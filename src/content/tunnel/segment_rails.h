#pragma once

#include <memory>
#include <vector>

#include "engine/component.h"

namespace engine {
class Material;
}

namespace content {

// A centred decoration: glowing dashed rails that follow the whole arc of the segment it is
// placed on, built at creation from that segment's curve radius and angle. Dashes rather than one
// long rail, so each can fade out on its own as it passes the camera. Each rail is given by its
// offset from the tube's centre line in the segment's x-y plane (radial) and along local z.
class SegmentRails : public engine::Component {
 public:
  struct Rail {
    float radialOffset = 0.0f;  // world units added to the curve radius
    float zOffset = 0.0f;       // world units along the segment's local z
  };
  std::vector<Rail> rails;
  float thickness = 0.05f;  // rail tube radius, world units
  int dashRings = 1;        // each dash covers this many rings, with a gap as long after it
  // Each dash fades out near the camera (see CameraFade).
  float nearDistance = 2.0f;
  float farDistance = 3.5f;
  std::shared_ptr<engine::Material> material;

  // Reads the parent segment; without one the decoration stays empty.
  void awake() override;
};

}  // namespace content
