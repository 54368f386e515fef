#pragma once

#include "engine/component.h"

class Player;

namespace content {

// Escape (or a gamepad's Start) pauses a run in play and, on the pause panel, resumes it
// through the panel's own continue path. Ignored while crashing, at game over, during the
// countdown and after completion.
class RunPauseKeys : public engine::Component {
 public:
  Player* player = nullptr;

  void update() override;
};

}  // namespace content
