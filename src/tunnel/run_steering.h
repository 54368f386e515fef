#pragma once

// The run's steering: taps, on-screen controls and tilt turn the vehicle in 36-degree steps.
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace engine {
class Animator;
class Input;
class Log;
class ParticleSystem;
class Transform;
struct Touch;
}  // namespace engine

// Turns `rotater` about x one step at a time: a touch on the lower three quarters of the screen
// steers toward its half, a tilt past 0.1 overrides it. A quick tap during a turn is kept and
// taken when the turn is done.
class RunSteering {
 public:
  engine::Transform* rotater = nullptr;
  engine::ParticleSystem* psl = nullptr;   // emits while turning right
  engine::ParticleSystem* psr = nullptr;   // emits while turning left
  engine::Animator* m_Animator = nullptr;  // "left", "right" (and the run's "Die")
  bool inside = true;                      // false reverses the steering sense
  glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float t = 0.0f;  // progress of the running turn

  // One frame: dt seconds at the run's speed (world units per second); tilt when set.
  void update(const engine::Input& input, float dt, float speed, bool tilt, engine::Log& log);
  // The vehicle cannot steer (a crash, or nothing to turn): kept steps are dropped.
  void halt();
  // One step right (a > 0) or left (a < 0), taken as soon as the vehicle may turn.
  void steerOnce(float a);
  // Degrees about the tube's axis in (-180, 180], a multiple of 36.
  float steeringAngle() const;

 private:
  // This frame's steering input: the side pressed (-1, 0, 1) and whether the press is new.
  struct Press {
    float side = 0.0f;
    bool tapped = false;
  };
  Press read(const engine::Input& input, bool tilt);
  // A touch low enough to steer; side is -1 on the left half, +1 on the right.
  static bool steeringTouch(const engine::Input& input, const engine::Touch& touch, float& side);
  void show(float a);
  void logRest(engine::Log& log);
  // A step waiting for the running turn to end (a quick tap, or an on-screen control): -1, 0, 1.
  float pendingSteer_ = 0.0f;
  std::vector<int> seenTouchIds_;  // the touches of the last steering frame, to tell new taps
  int stepsSinceRest_ = 0;         // steps taken since the vehicle last stood still
};
