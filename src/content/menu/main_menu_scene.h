#pragma once

#include <array>

#include "content/menu/garage_screen.h"
#include "engine/component.h"

namespace engine {
class Animator;
class Canvas;
class GameObject;
class Scene;
class Selectable;
}  // namespace engine

class LoadScene;
class MusicListManger;
class Quantity;
class ShowStats;

namespace content {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr int kLevelSlots = 5;

// Best distance worth five stars on each level entry, in slot order.
inline constexpr std::array<int, kLevelSlots> kLevelMaxDistance = {1500, 1800, 2100, 2400, 2700};

// The menu's screens until the full menu controller arrives: the home screen (play, credits,
// quit) and the level choice. Reads the language for the menu's components when it is created.
class MenuScreens : public engine::Component {
 public:
  engine::GameObject* home = nullptr;
  engine::GameObject* levels = nullptr;
  engine::Selectable* levelsFirst = nullptr;  // focused when the level choice opens
  engine::Selectable* homeFirst = nullptr;    // focused when the home screen comes back
  MusicListManger* browser = nullptr;         // the music browser, when the menu has one
  LoadScene* ls = nullptr;
  engine::Canvas* menuCanvas = nullptr;  // hidden while the garage shows over the models
  GarageScreen garage;

  void awake() override;
  void ShowLevels();
  void ShowHome();
  // Opens the garage: colours editable, the models turn by dragging.
  void ShowGarage();
  // Leaves the garage (its select and back controls), storing every slot's colour.
  void ExitGarage();
  // A playable level slot's control: the music browser's questions, or straight into the level
  // with its own music when there is no browser.
  void PlayLevel(int slot);
};

// Builds "MainMenu": backdrop, title, balance, home screen, level choice with five entries
// (stars, price or play), the shared message panel and the menu's components.
void buildMainMenuScene(engine::Scene& scene);

}  // namespace content
