#pragma once

// Avatar, the vehicle's collision and scoring: what each item it touches does to the run.

#include <string>

#include "engine/component.h"

namespace engine {
class Collider;
class ParticleSystem;
class Text;
}  // namespace engine

class AcidTrip;
class Player;

// The vehicle's collision and scoring component: what touching an item does (by the item's
// tag), the run's cube count, the one-second crash countdown, the end panel's distance lines and
// the one-shot event flags the tutorial reads.
class Avatar : public engine::Component {
 public:
  Player* player = nullptr;  // found at creation on the root of the vehicle's hierarchy
  engine::ParticleSystem* ParticleDestruction = nullptr;  // burst, re-tinted before each play
  float deathCountdown = -1.0f;            // seconds to game over; -1 = no crash pending
  int points = 0;                          // cubes of this run, never below 0
  engine::Text* DistanceTravel = nullptr;  // HUD distance, shown by showDistance
  engine::Text* Cubos = nullptr;           // HUD cube count
  engine::Text* Score = nullptr;           // end panel: distance line
  engine::Text* BestScore = nullptr;       // end panel: best-distance line
  engine::Text* NewBest = nullptr;         // end panel: shown when the run beats that best
  AcidTrip* act = nullptr;                 // the crazy trip's screen effect
  bool tripEnabled = false;
  int dif = 0;  // 1 = hard; taken from "D" at creation when the key exists
  bool detColision = false;
  bool detColisionRay = false;
  bool detColisionGood = false;
  // Seconds after a revive during which hazards pass through the vehicle, which blinks.
  float reviveGraceSeconds = 1.5f;

  // Caps the game at 60 frames per second, finds the run controller, reads the difficulty.
  void awake() override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;
  // The crash countdown.
  void update() override;

  int getPunt() const { return points; }
  // The HUD's distance line; the run controller calls it each frame the run moves.
  void showDistance(int distance);
  // The end panel's distance and best-distance lines, and the new-best notice when the run's
  // distance is above the best stored before it.
  void UpdateText();
  // Ends a crazy trip (a delayed call, 10 s after the trip began).
  void deactivateTrip();
  // A revived run goes on: the grace begins (the run controller calls it as the run resumes).
  // It runs down only while the run moves.
  void beginGrace();
  bool inGrace() const { return graceLeft_ > 0.0f; }

 private:
  void hit(int kind);
  // A crazy cube: the trip's top speed, and its screen effect for 10 s unless one is on.
  void startTrip();
  void showPoints();
  // Tints and plays the burst with the touched part's colour; the part's whole item goes.
  void burstFrom(engine::GameObject& part);
  void updateGrace();
  // Shows or hides the vehicle model's renderers (the grace's blink).
  void showModel(bool shown);
  float graceLeft_ = 0.0f;
  float blinkPeriod_ = 0.0f;  // seconds of one hidden-and-shown cycle
};
