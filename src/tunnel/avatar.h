#pragma once

#include "engine/component.h"

namespace engine {
class Text;
}

// The vehicle's collision and scoring component: owner of the run's cube count. The collision
// rules arrive with the scoring work; the run controller already shows the distance through
// DistanceTravel.
class Avatar : public engine::Component {
 public:
  engine::Text* DistanceTravel = nullptr;  // distance label of the HUD
  engine::Text* cubesLabel = nullptr;      // cube count label of the HUD
  int points = 0;                          // cubes collected in this run

  int getPunt() const { return points; }
  // Shows the cube count.
  void UpdateText();
  void start() override { UpdateText(); }
};
