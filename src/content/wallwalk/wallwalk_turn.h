#pragma once

#include "engine/component.h"

class PlayerController;

namespace content {

// Turns the sandbox's character about its own up axis, so it can face every wall: the "Turn"
// axis (Q and E, a controller's right stick) at turnSpeed, and the mouse dragged sideways with a
// button held (or a finger) at dragDegrees per unit of "Mouse X". Nothing turns during a wall
// jump, which sets the pose itself.
class WallWalkTurn : public engine::Component {
 public:
  PlayerController* controller = nullptr;  // on this object
  float turnSpeed = 120.0f;                // degrees a second at full "Turn"
  float dragDegrees = 3.0f;                // degrees per unit of "Mouse X" (0.1 a pixel)

  void update() override;
};

}  // namespace content
