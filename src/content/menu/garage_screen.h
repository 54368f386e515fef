#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Canvas;
class GameObject;
class Scene;
class Selectable;
class Text;
class UiBuilder;
}  // namespace engine

class ColorCustom;
class LocalizedTexts;
class Quantity;
class RotateObejctinput;
class SettingsMain;
class VehicleSelect;

namespace content {

// Keeps the garage's 3D turntable shown exactly while the garage screen's canvas is enabled,
// so the menu only switches the canvas.
class GarageStage : public engine::Component {
 public:
  engine::Canvas* screen = nullptr;
  engine::GameObject* stage = nullptr;

  void awake() override { follow(); }
  void update() override { follow(); }

 private:
  void follow();
};

// Turns the garage's turntable with the A and D keys while its drag-to-turn is switched on, for
// players without a pointer (D turns it as a drag to the right does).
class TurntableKeys : public engine::Component {
 public:
  RotateObejctinput* rotator = nullptr;
  float degreesPerSecond = 90.0f;

  void update() override;
};

// The name of the vehicle on show above it, with a note when it is the one in use, in the
// current language.
class GarageVehicleName : public engine::Component {
 public:
  engine::Text* label = nullptr;

  void update() override;
  // The label's text for vehicle n when vehicle active is in use.
  static std::string caption(int n, int active, bool spanish);
  // Vehicle n's name ("" for no such vehicle).
  static std::string name(int n, bool spanish);
};

// What the main menu needs of the garage.
struct GarageScreen {
  engine::Canvas* canvas = nullptr;     // the garage screen: enable it to show the garage
  engine::GameObject* stage = nullptr;  // the 3D turntable, shown with the canvas
  VehicleSelect* vehicleSelect = nullptr;
  ColorCustom* colorCustom = nullptr;                  // its habilitado flag is the menu's to set
  std::vector<RotateObejctinput*> rotateObejctinputs;  // switch on while the garage is open
  engine::Selectable* first = nullptr;                 // the control to focus when the garage opens
};

// Builds the garage: the four vehicle models on a turntable in front of the scene's main camera
// (found now; without one, a camera at the origin looking along +z is assumed), the screen
// "Garage" under parent (hidden: its canvas starts disabled) with the controls "GaragePrev",
// "GarageNext", "GarageSelect", "GarageUnlock" (its price label "GaragePrice"), "GarageBack",
// the picker "GaragePicker", the sliders "GarageIntensity0" and "GarageIntensity1" and the
// balance "GarageBalance", and the garage's components wired to them, to qty (purchases and the
// balance label) and to settingsMain (Select and Back leave through its ExitMain; may be null
// and set later with wireGarageExit). Texts are in SettingsManager::language, and follow its
// changes through localized when given. The screen draws nothing opaque over the middle, where
// the models show.
GarageScreen buildGarageScreen(engine::Scene& scene, engine::UiBuilder& ui,
                               engine::GameObject& parent, Quantity& qty,
                               SettingsMain* settingsMain, LocalizedTexts* localized = nullptr);

// Select and Back leave the garage through settingsMain->ExitMain().
void wireGarageExit(VehicleSelect& garage, SettingsMain* settingsMain);

}  // namespace content
