#pragma once

#include "engine/component.h"

// Removes its object a while after it starts (explosions, bursts).
class AutoDestroy : public engine::Component {
 public:
  float time = 2.0f;  // seconds

  void start() override;
};
