#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}

class Pipe;

// Placement of an item on a segment by two angles. The item template's first child, rotater,
// carries the visible and colliding parts at the wall's distance from the tube's axis.
class PipeItem : public engine::Component {
 public:
  // First child of the item object, found at creation; null when the template has none.
  engine::GameObject* rotater = nullptr;

  void awake() override;
  // Makes the item a child of pipe (local pose kept) at curveRotation degrees along the arc
  // from the first ring and ringRotation degrees around the tube.
  void Position(Pipe& pipe, float curveRotation, float ringRotation);
};
