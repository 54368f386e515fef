#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
}

namespace content {

// Keeps the on-screen steering hints hidden on a keyboard-only desktop: they show at once on a
// touch screen, and from the first frame the mouse or a finger is used.
class SteeringHintReveal : public engine::Component {
 public:
  engine::GameObject* hints = nullptr;  // a child of this object, so it never outlives it

  void awake() override;
  void update() override;
};

}  // namespace content
