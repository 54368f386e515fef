#pragma once

#include "engine/component.h"

namespace engine {
class Transform;
}

// A spinner: turns its screen rectangle about its own z axis.
class LoadingCircle : public engine::Component {
 public:
  engine::Transform* rectComponent = nullptr;
  float rotateSpeed = 200.0f;  // degrees per second

  void start() override;
  void update() override;
};
