#pragma once

#include "engine/component.h"
#include "engine/hook_list.h"

class Player;

namespace content {

// Steers for the player (E2E tests, benchmarks, demos): looks a few seconds down the tube,
// scores each lane by the cubes and obstacles ahead in it and holds the left or right half
// of the screen until the vehicle heads for the best nearby lane. It feeds the same touch
// input a finger would, before the frame's updates.
class Autopilot : public engine::Component {
 public:
  Player* player = nullptr;
  float lookAhead = 14.0f;   // world units down the tube that are read
  int lanes = 10;            // steering steps around the tube (36 degrees each)
  float reportEvery = 2.0f;  // seconds between the log lines that tell how the run goes
  // From this much game time on, until the first hit, hazards attract instead of repel (tests
  // of the run's end); negative = never.
  float seekHazardAt = -1.0f;

  void awake() override;
  void onDestroy() override;
  // Logs time, speed, loudness, distance and the run's cubes every reportEvery seconds, and
  // once when the first cube or hazard reaches the vehicle.
  void update() override;

  // The lane (0 .. lanes-1) the vehicle is heading for.
  int targetLane() const;
  // The lane the autopilot wants, from the items ahead; decides the touch of this frame.
  int chooseLane() const;

 private:
  void steer();
  bool seeking() const;
  bool firstItemReached() const;
  engine::HookHandle hook_;  // steers before the frame's updates
  bool hitSeen_ = false;
  bool holding_ = false;  // its touch was down in the last frame
  float sinceReport_ = 0.0f;
  bool firstItemSeen_ = false;
};

}  // namespace content
