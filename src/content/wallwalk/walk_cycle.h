#pragma once

#include "engine/component.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace content {

// Poses the wall walker's limbs from its animator's parameters: legs and arms swing while
// "CorrerEnabled" and "Grounded" are both on, tuck and reach while not grounded, and ease back
// to standing otherwise. The limbs turn about their own x axis at the hips and shoulders.
class WalkCycle : public engine::Component {
 public:
  engine::Animator* animator = nullptr;
  engine::Transform* leftLeg = nullptr;
  engine::Transform* rightLeg = nullptr;
  engine::Transform* leftArm = nullptr;
  engine::Transform* rightArm = nullptr;
  engine::Transform* body = nullptr;  // bobs a little with each step
  float stridesPerSecond = 1.6f;      // full left-right cycles while walking
  float swingDegrees = 38.0f;         // furthest a leg swings from straight down
  float blendPerSecond = 8.0f;        // how fast poses ease in and out

  void update() override;

  // 0 standing .. 1 full stride, and 0 .. 1 airborne pose (for tests and readouts).
  float strideWeight() const { return stride_; }
  float airWeight() const { return air_; }

 private:
  float phase_ = 0.0f;  // radians through the stride
  float stride_ = 0.0f;
  float air_ = 0.0f;
  float bodyRestY_ = 0.0f;
  bool bodyRestKnown_ = false;
};

}  // namespace content
