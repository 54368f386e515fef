#pragma once

// InsVehicle puts the vehicle chosen in the garage into the run.

#include <vector>

#include "engine/component.h"
#include "engine/template.h"

namespace engine {
class GameObject;
}

// On the run's vehicle holder: places a copy of the vehicle chosen in the garage ("NVehicle")
// at the holder's origin, with the model's own rotation and scale, when the holder is created.
class InsVehicle : public engine::Component {
 public:
  std::vector<engine::Template> Vehicles;  // the vehicle models, in vehicle order

  void awake() override;

  // The copy placed (nullptr when Vehicles is empty).
  engine::GameObject* placed() const { return placed_; }
  // The index in Vehicles of the model placed (0 before the creation hook).
  int placedIndex() const { return placedIndex_; }

 private:
  engine::GameObject* placed_ = nullptr;
  int placedIndex_ = 0;
};
