#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

class Player;

namespace content {

// Tells a keyboard or gamepad player how to steer, during the tutorial: the arrow keys (or A
// and D), or the d-pad and the left stick while a gamepad is connected. Hidden on a touch screen
// without a gamepad, where the on-screen arrows teach it. It goes once the player has steered
// both ways with keys or a pad. While the run's message about the music is up (the same band),
// the hint waits.
class SteeringKeysHint : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;  // shown and hidden; a child of this object
  engine::Text* label = nullptr;        // on the panel
  Player* player = nullptr;             // its language chooses the text

  void update() override;

  // The hint for a keyboard or a gamepad, in Spanish or English.
  static const char* textFor(bool gamepad, bool spanish);

 private:
  bool steeredLeft_ = false;
  bool steeredRight_ = false;
  const char* shown_ = nullptr;  // the text last written to the label
};

}  // namespace content
