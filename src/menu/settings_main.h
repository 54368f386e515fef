#pragma once

#include "engine/component.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// The main menu controller. Its rewarded-video panel offers 500 cubes for a watched video.
class SettingsMain : public engine::Component {
 public:
  engine::Animator* animVentanaAd = nullptr;  // the ad panel; shown while "Show" is true
  engine::Text* PanelTextAd = nullptr;

  // Opens the ad panel with its text in the current language.
  void ShowAdPanel();
  // Closes the ad panel (its close control, and the ad flow at every request and outcome).
  void ExitAdPanel();
  // Returns to the main screen (the garage's select and back controls leave through it).
  void ExitMain();
};
