#pragma once

#include "engine/component.h"

class BWpost;
class Player;

namespace content {

// The run's picture turns black and white behind the end panel while the run stands still at a
// game over or a pause; a completed track keeps its colours.
class StoppedRunGrey : public engine::Component {
 public:
  // How grey the stopped run looks (the filter's blend, 0 = none, 1 = fully grey).
  static constexpr float kIntensity = 0.85f;

  Player* player = nullptr;
  BWpost* filter = nullptr;  // on the run's camera, switched on and off here

  void update() override;
  // The run stands still behind the end panel for a game over or a pause.
  static bool stopped(const Player& player);
};

}  // namespace content
