#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class Animator;
class Canvas;
class Dropdown;
class ScrollRect;
class Text;
class Toggle;
}  // namespace engine
class ColorCustom;
class LocalizedTexts;
class RotateObejctinput;
class VehicleSelect;

// The main menu controller: four screens (main, settings, garage, level choice) of which one is
// enabled, their slide animations, the settings screen's captions in the current language, the
// language and accelerometer choices, the garage colours stored on leaving the garage, the
// rewarded-video panel and the level list's arrow scrolling. Every reference is optional: a
// step whose reference is absent is skipped.
class SettingsMain : public engine::Component {
 public:
  engine::Animator* anim = nullptr;          // main screen; "Left" while another screen shows
  engine::Animator* animPlay = nullptr;      // level choice; "active"
  engine::Animator* animSettings = nullptr;  // settings screen; "Left"
  engine::Animator* animGarage = nullptr;    // garage; "Left"
  engine::Animator* ventana = nullptr;       // the pop-up window; "Show"
  engine::Canvas* Principal = nullptr;
  engine::Canvas* Settings = nullptr;
  engine::Canvas* Garage = nullptr;
  engine::Canvas* MenuEscenes = nullptr;
  engine::Toggle* accelerometerToggle = nullptr;
  engine::Toggle* ghostsToggle = nullptr;  // the ghost of the best run on a song is drawn
  bool acel = false;  // last known accelerometer choice; the set-up may start it on
  ColorCustom* colors = nullptr;
  engine::ScrollRect* myScrollRect = nullptr;          // the level list, scrolled by the arrows
  bool left = false;                                   // the left arrow is held
  bool right = false;                                  // the right arrow is held
  float velocity = 0.4f;                               // normalised positions per second
  std::vector<RotateObejctinput*> rotateObejctinputs;  // on in the garage only
  VehicleSelect* vehicleSelect = nullptr;
  engine::Text* graphics = nullptr;
  engine::Text* controls = nullptr;
  engine::Text* acclerometer = nullptr;
  engine::Text* language = nullptr;
  engine::Text* DefaultFolder = nullptr;  // the music folder line
  engine::Dropdown* dropdown = nullptr;   // option 0 Spanish, option 1 English
  engine::Text* PanelTextAd = nullptr;
  engine::Animator* animVentanaAd = nullptr;  // the ad panel; shown while "Show" is true
  LocalizedTexts* localizedTexts = nullptr;   // the rest of the menu's texts, per language

  // Main screen only, the menu's frame rate, the accelerometer toggle and the captions.
  void start() override;
  // Scrolls the level list while an arrow is held.
  void update() override;

  // The accelerometer toggle from "Acel" (the initial acel when it is absent).
  void updateAcel();
  // The ghosts toggle from "Ghosts", without storing anything.
  void updateGhosts();
  // The ghosts toggle: stored at once.
  void ToggleGhosts(bool on);
  // Captions, drop-down and folder line in the current language.
  void updateTexts();
  // The folder the music scan walks (empty: none), told by the scanner when a walk begins; the
  // folder line shows it from then on, in place of the stored "Folder".
  void showScannedFolder(const std::string& folder);
  // The language drop-down: 0 Spanish, anything else English; stored and shown at once, on
  // the captions and on every text of localizedTexts.
  void DropdownValueChanged(int val);
  void ActiveGarage();
  void ActivePlaySelect();
  void clickActiveSettings();
  // Back to the main screen; stores the garage colours when the garage was open.
  void ExitMain();
  // The settings screen's back control: stores the accelerometer choice, then ExitMain.
  void ExitAndSaveMain();
  // Press and release of the arrow controls flip these.
  void setLeft();
  void setRight();
  void ScrollRectMoveLeft();
  void ScrollRectMoveRight();
  void clickShowWindows();
  void clickHideWindows();
  // Opens the ad panel with its text in the current language.
  void ShowAdPanel();
  // Closes the ad panel (its close control, and the ad flow at every request and outcome).
  void ExitAdPanel();
  void quitApp();

  // Captions of the settings screen and the folder line's prefix in one language.
  struct Captions {
    const char* graphics;
    const char* controls;
    const char* accelerometer;
    const char* language;
    const char* folderPrefix;
    const char* noFolder;  // in place of a folder when there is none to scan
  };
  static const Captions& captions(bool spanish);
  // The folder line: the prefix, then the folder, or "./" without one.
  static std::string folderLine(bool spanish, const std::string* folder);

 private:
  // The scanned folder once the scanner has told it, the stored "Folder" before.
  void showFolderLine(bool spanish);

  void showOnly(engine::Canvas* shown);
  void storeGarageColors();

  std::optional<std::string> scannedFolder_;
};
