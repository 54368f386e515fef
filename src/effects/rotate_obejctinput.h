#pragma once

#include "engine/component.h"

// Drag to turn a shown object (the garage's vehicle) about the world's up axis.
class RotateObejctinput : public engine::Component {
 public:
  float rotSpeed = 80.0f;
  bool enable = false;  // the menu sets it while the garage is open

  void onMouseDrag() override;
};
