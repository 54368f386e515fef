#pragma once

#include "engine/component.h"

class AdsRewarded;
class Player;

namespace content {

// Escape (or a gamepad's Start) pauses a run in play and, on the pause panel, resumes it
// through the panel's own continue path. On the continue offer it closes the offer (not while
// its video plays); on the game-over or completion panel it leaves for the main menu as the
// panel's menu control does. Ignored while crashing and during the countdown.
class RunPauseKeys : public engine::Component {
 public:
  Player* player = nullptr;
  AdsRewarded* ads = nullptr;  // the continue offer's video, if any

  void update() override;
};

}  // namespace content
