#pragma once

#include "engine/component.h"

// Small operations for the menu's controls.
class Misc : public engine::Component {
 public:
  // Ends the app (the engine finishes the frame, saves the preferences and quits).
  void quitApp();
};
