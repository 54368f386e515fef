/*
 * Turns touches, tilt and kept steps into 36-degree turns of the rotater. Each update reads the
 * input, then either moves the running turn on or, once the rotation equals its target, picks the
 * next target and sets the animator and particles to match. Taps and steerOnce share the single
 * slot pendingSteer_, so at most one step waits and the latest wins.
 */
#include "tunnel/run_steering.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "engine/animator/animator.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/render/particle_system.h"
#include "engine/transform.h"

namespace {

constexpr float kSteeringStep = 36.0f;  // degrees per steering input

void setBool(engine::Animator* a, const char* name, bool value) {
  if (a != nullptr) {
    a->setBool(name, value);
  }
}

void setEmission(engine::ParticleSystem* p, bool on) {
  if (p != nullptr) {
    p->emissionEnabled = on;
  }
}

}  // namespace

bool RunSteering::steeringTouch(const engine::Input& input, const engine::Touch& touch,
                                float& side) {
  const glm::vec2 screen = input.screenSize();
  if (!(touch.position.y < 0.75f * screen.y)) {
    return false;
  }
  side = touch.position.x < 0.5f * screen.x ? -1.0f : 1.0f;
  return true;
}

void RunSteering::halt() {
  pendingSteer_ = 0.0f;  // a press made before a crash does not steer after it
  // With the ids forgotten, a finger still down counts as a new tap on the next steering frame.
  seenTouchIds_.clear();
  stepsSinceRest_ = 0;
}

RunSteering::Press RunSteering::read(const engine::Input& input, bool tilt) {
  Press press;
  if (input.touchCount() == 1) {
    const engine::Touch& touch = input.touch(0);
    float side = 0.0f;
    if (steeringTouch(input, touch, side)) {
      press.side = side;
      // A finger (or key) that came down this frame, even one already lifted again.
      press.tapped = touch.phase == engine::TouchPhase::Began ||
                     std::find(seenTouchIds_.begin(), seenTouchIds_.end(), touch.fingerId) ==
                         seenTouchIds_.end();
    }
  } else if (input.touchCount() > 1) {
    pendingSteer_ = 0.0f;  // both ways at once means neither, also for a step kept from before
  }
  // Replaced only after the lookup above; done earlier, no touch would ever be new.
  seenTouchIds_.clear();
  for (const engine::Touch& touch : input.touches()) {
    seenTouchIds_.push_back(touch.fingerId);
  }
  // Tilt replaces the side but not the tapped flag, so tilt alone never keeps a step during a
  // turn.
  if (tilt) {
    const float x = input.acceleration().x;
    if (x > 0.1f) {
      press.side = 1.0f;
    } else if (x < -0.1f) {
      press.side = -1.0f;
    }
  }
  return press;
}

void RunSteering::update(const engine::Input& input, float dt, float speed, bool tilt,
                         engine::Log& log) {
  if (rotater == nullptr) {
    halt();
    return;
  }
  const Press press = read(input, tilt);
  float a = press.side;
  if (!engine::rotationsEqual(rotater->localRotation(), _targetRotation)) {
    if (press.tapped) {
      pendingSteer_ = a;
    }
    t += speed * 0.5f * dt;
    // Blends from the rotation reached so far, not from the turn's start, while t grows: steps of
    // 0.04 cover 4%, then 8% of what remains.
    rotater->setLocalRotation(engine::nlerp(rotater->localRotation(), _targetRotation, t));
    return;
  }
  // A side pressed now goes before a kept step, which is dropped either way.
  if (a == 0.0f) {
    a = pendingSteer_;
  }
  pendingSteer_ = 0.0f;
  const float dir = inside ? a : -a;
  // Built on the last target, not the rotation reached, so small differences that rotationsEqual
  // lets pass do not add up.
  _targetRotation = _targetRotation * engine::angleAxis(dir * kSteeringStep, {1, 0, 0});
  t = 0.0f;
  if (dir == 0.0f && stepsSinceRest_ > 0) {
    logRest(log);
  } else if (dir != 0.0f) {
    ++stepsSinceRest_;
  }
  show(a);
}

// The vehicle leans and trails toward the turn; at rest neither.
void RunSteering::show(float a) {
  const bool right = a > 0.0f;
  const bool left = a < 0.0f;
  setBool(m_Animator, "left", left);
  setBool(m_Animator, "right", right);
  setEmission(psl, right);
  setEmission(psr, left);
}

float RunSteering::steeringAngle() const {
  // _targetRotation is a turn about x only: its angle, signed, in (-180, 180].
  const float degrees = glm::degrees(2.0f * std::atan2(_targetRotation.x, _targetRotation.w));
  // Doubling the half angle can pass 180: six steps in the positive sense give 216, which wraps to
  // -144.
  const float wrapped = std::remainder(degrees, 360.0f);
  return std::round(wrapped == -180.0f ? 180.0f : wrapped);
}

void RunSteering::logRest(engine::Log& log) {
  log.info("steering: at rest at " + std::to_string(static_cast<int>(steeringAngle())) +
           " degrees after " + std::to_string(stepsSinceRest_) +
           (stepsSinceRest_ == 1 ? " step" : " steps"));
  stepsSinceRest_ = 0;
}

// Only the sign of a counts, and 0 leaves a kept step as it is.
void RunSteering::steerOnce(float a) {
  if (a > 0.0f) {
    pendingSteer_ = 1.0f;
  } else if (a < 0.0f) {
    pendingSteer_ = -1.0f;
  }
}
