#pragma once

#include "engine/component.h"

class AdsRewarded;
class Player;

namespace engine {
class Selectable;
}  // namespace engine

namespace content {

// Escape (or a gamepad's Start) pauses a run in play and, on the pause panel, resumes it
// through the panel's own continue path. On the continue offer it closes the offer (not while
// its video plays); on the game-over or completion panel it leaves for the main menu as the
// panel's menu control does. Ignored while crashing and during the countdown. Each time the
// pause or end panel comes up, keyboard and gamepad focus start on its continue control.
// Leaving the window (focus lost, minimised) pauses a run in play or counting down
// (Player::windowLeft), and a run that starts while the window is away starts paused; only the
// panel resumes it.
class RunPauseKeys : public engine::Component {
 public:
  Player* player = nullptr;
  AdsRewarded* ads = nullptr;                     // the continue offer's video, if any
  engine::Selectable* continueControl = nullptr;  // on the pause and end panel

  void update() override;

 private:
  bool panelShown_ = false;
  bool seenFirstFrame_ = false;
};

}  // namespace content
