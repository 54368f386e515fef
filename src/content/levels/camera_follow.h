#pragma once

#include "engine/component.h"

namespace engine {
class Transform;
}

namespace content {

// Turns its object toward the rotation of a target with a short lag, so the camera rig
// follows the vehicle's steps around the tube smoothly and always looks down the tube.
class CameraFollow : public engine::Component {
 public:
  engine::Transform* target = nullptr;
  float sharpness = 9.0f;  // per second: higher follows sooner

  void lateUpdate() override;
};

}  // namespace content
