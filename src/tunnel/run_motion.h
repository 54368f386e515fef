#pragma once

// The run's movement along the tube: the speed that follows the music, the path travelled and
// the chain's turn on its current segment.
class Pipe;
class PipeSystem;

namespace engine {
class Log;
class Transform;
}  // namespace engine

// The vehicle never moves: the chain turns about its z axis by the angle travelled on the
// current segment and `world` turns about x by the accumulated twist. The only writer of the
// speed: the vehicle asks for a top speed or for braking, it never sets it.
class RunMotion {
 public:
  PipeSystem* pipeSystem = nullptr;
  float velocity = 3.0f;      // world units per second along the tube's axis
  float min_velocity = 2.0f;  // at silence
  float max_velocity = 7.0f;  // at full loudness; changed by setTopSpeed
  Pipe* currentPipe = nullptr;
  float deltaToRotation = 0.0f;  // degrees of chain rotation per world unit of path
  float systemRotation = 0.0f;   // degrees travelled along the current segment
  // Accumulated twist in degrees. Each segment's twist is added and the sum reduced once by
  // 360 (or raised once by 360 below 0), so it stays in [0, 360) for twists below 360 and may
  // leave that range after a twist of 360 or more.
  float worldRotation = 0.0f;
  engine::Transform* world = nullptr;

  // Back to the chain's first segment with no path travelled; false (logged) without one.
  bool restart(engine::Log& log);
  // Takes the current segment's curve and adds its twist to the world's.
  void SetupCurrentPipe();
  // The speed for the music's loudness level in [0, 1] (the minimum once the track is done).
  void followLoudness(float level, bool finished);
  // Keeps the speed finite: a NaN speed would carry the tube away for good.
  void keepFinite();
  // One step of dt seconds along the path: half the path travelled is added to distance, then
  // a segment's end brings on the next (items placed on it when items is set).
  void advance(float dt, bool items, float& distance);
  // The top speed, in world units per second.
  void setTopSpeed(float sp) { max_velocity = sp; }
  // One frame of braking (dt seconds) during a crash countdown.
  void brake(float dt);
};
