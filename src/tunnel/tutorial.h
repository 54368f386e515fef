#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
struct BilingualText;
class GameObject;
class Text;
}  // namespace engine

class Avatar;
class PipeSystem;
class Player;

// The hints of the player's first three runs: timed hints in a label, then for a while hints
// that react to what the vehicle touches, then the object removes itself. From the fourth run
// on it removes itself at creation and shortens the item-free start of the tunnel. The label
// and the movement hints are meant to sit under this object, so they go with it.
class Tutorial : public engine::Component {
 public:
  Player* player = nullptr;         // its language chooses the texts
  Avatar* avatar = nullptr;         // whose event flags are read and cleared here
  engine::Text* tutText = nullptr;  // where the hints are written (rich text)
  int nbadCol = 0;                  // big-obstacle or flame hits since the last cube
  int ngoodCol = 0;                 // cubes since the last such hit
  int tries = 0;                    // runs started before this one
  PipeSystem* ps = nullptr;
  std::vector<engine::GameObject*> rightMovement;  // hints for steering right
  std::vector<engine::GameObject*> leftMovement;   // hints for steering left
  bool available = false;                          // the reactive hints are on

  // Runs in the tutorial (the counter read is below this), and the most item-free segments a
  // skipped run starts with.
  static constexpr int kTutorialRuns = 3;
  static constexpr int kEmptyPipesAfterTutorial = 6;

  // Counts the run under "Tutorial"; removes the object from the fourth run on. Must run
  // before the chain fills its first segments (the run controller does that at its start).
  void awake() override;
  // The first hint and the timer chain.
  void start() override;
  // The reactive hints.
  void update() override;

  // Steps of the timer chain (delayed calls), 8, 16, 24 and 69 s after the start.
  void setOtherHint();
  void setOtherHint2();
  void setAvailable();
  void destroyThis();
  // A steering control was used: true removes the right-steering hints, false the left ones.
  void setOnClickTutorialMovement(bool b);

 private:
  // The stored run count as a usable number (a bad value is logged and read as no count).
  int storedTries() const;
  void show(const engine::BilingualText& hint);
  bool skipped_ = false;
};
