#pragma once

#include <vector>

#include "engine/component.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class GameObject;
class Selectable;
}  // namespace engine
class SettingsMain;

namespace content {

// Keyboard and gamepad comfort for the menu's screens: the screen that opens gets the focus on
// its first control, and Escape (or the gamepad's back button) closes the help window or the ad
// panel when one is open, and otherwise presses the current screen's back control. While
// another window is open (messages, the music library) Escape leaves it to that window.
class MenuKeys : public engine::Component {
 public:
  struct Screen {
    engine::Canvas* canvas = nullptr;
    engine::Selectable* first = nullptr;
    engine::Button* back = nullptr;  // none on the main screen
  };
  std::vector<Screen> screens;
  SettingsMain* sm = nullptr;
  engine::GameObject* helpWindow = nullptr;
  engine::GameObject* adPanel = nullptr;
  std::vector<engine::GameObject*> otherWindows;  // Escape does nothing while one is shown
  // The menu's canvases from the bottom up, each with the windows on it that hold the player's
  // attention (none for the screens). While a window is shown, every canvas below it is locked,
  // so keyboard and gamepad focus cannot wander to controls under the window.
  struct Layer {
    engine::CanvasGroup* group = nullptr;
    std::vector<engine::GameObject*> windows;
  };
  std::vector<Layer> layers;
  // Hidden while seeThrough is the screen (the garage, whose models show behind the UI).
  engine::GameObject* backdrop = nullptr;
  engine::Canvas* seeThrough = nullptr;

  void update() override;

 private:
  const Screen* current() const;
  const engine::Canvas* shown_ = nullptr;  // compared only
};

}  // namespace content
