#pragma once

#include <memory>

#include "engine/component.h"
#include "engine/render/material.h"

// Builds a material's object up over time: "_ConstructY" goes from minY to maxY during the first
// duration seconds after the game started.
class CustomShaderAnim : public engine::Component {
 public:
  std::shared_ptr<engine::Material> material;
  float minY = 0.0f;
  float maxY = 2.0f;
  float duration = 5.0f;  // seconds

  void update() override;
};
