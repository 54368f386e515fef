#pragma once

#include <string>

#include "content/menu/menu_texts.h"

namespace engine {
class Animator;
class Button;
class Canvas;
class GameObject;
class RectTransform;
class Selectable;
class UiBuilder;
}  // namespace engine
class AdsRewarded;
class Quantity;
class SettingsMain;
class SettingsManager;
class VolumeSettings;

namespace content {

struct MusicBrowserUi;

// One of the menu's four screens: a Canvas switched by the menu controller, and the content
// that its animator slides.
struct MenuScreen {
  engine::Canvas* canvas = nullptr;
  engine::GameObject* content = nullptr;  // place widgets here
  engine::Animator* anim = nullptr;
  engine::Selectable* first = nullptr;  // focused when the screen opens
  engine::Button* back = nullptr;       // what Escape or the gamepad's back button presses
};

// The sliding screen named name under root. With the parameter true the content sits in
// place; false moves it off to the side: to the left for the main screen ("Left" true sends it
// away), to the right for the others ("Left" or "active" true brings them in).
MenuScreen buildMenuScreen(engine::UiBuilder& ui, engine::GameObject& root, const std::string& name,
                           const char* parameter, bool awayWhenTrue);

// A slide of an existing screen canvas (its own rectangle moves), as buildMenuScreen makes.
MenuScreen slidingScreen(engine::Canvas& canvas, const char* parameter, bool awayWhenTrue);

// A panel shown while its animator's "Show" is true: fades in, fades out and then hides.
engine::Animator& showHideAnimator(engine::GameObject& holder, engine::GameObject& panel);

// The main screen: title, play, garage, settings, free cubes, credits, sandbox, help, quit.
void buildMainScreen(engine::UiBuilder& ui, MenuScreen& screen, const MenuTexts& t,
                     SettingsMain& sm, Quantity& qty);

// The settings screen: graphics, the music and effects volumes, controls (accelerometer),
// language drop-down, the music folder's line and its choose-folder control (the music
// library's folder picker; the line names the folder its scanner walks), and the back control
// that stores the accelerometer choice. Without music there is no choose-folder control.
void buildSettingsScreen(engine::UiBuilder& ui, MenuScreen& screen, const MenuTexts& t,
                         SettingsMain& sm, SettingsManager* graphics,
                         VolumeSettings* volume = nullptr, const MusicBrowserUi* music = nullptr);

struct MenuWindows {
  engine::Canvas* canvas = nullptr;
  engine::GameObject* help = nullptr;     // shown while the window is up
  engine::GameObject* adPanel = nullptr;  // shown while the panel is up
};

// The help window behind the menu controller's "ventana" and the rewarded-video panel, on
// their own canvas above the screens.
MenuWindows buildMenuWindows(engine::UiBuilder& ui, const MenuTexts& t, SettingsMain& sm,
                             AdsRewarded& ads);

}  // namespace content
