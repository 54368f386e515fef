#pragma once

#include "engine/component.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine

class CrazyGravity;

// Sits on a wall-walking character: the engine's gravity is off for its body and its rotation
// frozen; every fixed step the current attracting surface pulls and turns it.
class BodyGravity : public engine::Component {
 public:
  CrazyGravity* atractor = nullptr;     // the surface that attracts now; not owned
  engine::Transform* target = nullptr;  // the character's own transform, found when starting
  engine::Rigidbody* rb = nullptr;      // the character's own body, found when starting
  bool boolAtract = true;               // off during a wall jump

  void start() override;
  void fixedUpdate() override;
  void setAtractor(CrazyGravity* newa);
};
