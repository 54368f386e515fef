/*
 * Builds the menu's main and settings screens, its help and ad windows, and the animators that
 * slide screens and fade panels. The caller creates a screen shell first and then passes it to a
 * fill function, which places the controls on the shell's content and records which one takes the
 * focus first. Controls don't switch screens themselves: their listeners call SettingsMain,
 * Quantity or AdsRewarded. In return the builders store pointers to animators, captions and
 * toggles in SettingsMain, so those component objects must outlive the controls whose listeners
 * capture them.
 */
#include "content/menu/menu_screens.h"

#include "ads/ads_rewarded.h"
#include "audio/ame.h"
#include "audio/music_list_manger.h"
#include "content/menu/graphics_controls.h"
#include "content/menu/music_browser_ui.h"
#include "content/menu/volume_controls.h"
#include "content/neon_palette.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"
#include "menu/load_scene.h"
#include "menu/settings_main.h"
#include "menu/settings_manager.h"
#include "progression/quantity.h"

namespace content {
namespace {

using engine::UiPlace;

// Used for both directions, so a screen that leaves and one that arrives in the same moment cover
// one reference width in equal time with the same easing, and stay edge to edge.
constexpr float kSlideSeconds = 0.35f;
// The sandbox scene the main screen's sandbox control opens, when the game has it.
constexpr const char* kSandboxScene = "WallWalk";

// Returns the text so that callers can keep a pointer to it; the settings captions are built empty
// and handed to SettingsMain this way.
engine::Text& heading(engine::UiBuilder& ui, engine::GameObject& parent, const std::string& name,
                      const std::string& text, const UiPlace& place) {
  engine::Text& h = ui.label(parent, name, text, place, 30, engine::TextAnchor::MiddleLeft);
  h.bold = true;
  h.color = NeonPalette::kCyan;
  return h;
}

}  // namespace

// The animator goes on holder, not on panel, because the Hidden state switches panel off, and an
// animator on it would go down with it. The bool is named "Show" whatever the panel, so two panels
// need two holders. Callers deactivate the panel themselves once this returns, which makes the
// menu open without it.
engine::Animator& showHideAnimator(engine::GameObject& holder, engine::GameObject& panel) {
  auto& anim = holder.addComponent<engine::Animator>();
  anim.addBool("Show");
  // The panel is activated before the fade, since an inactive panel would have nothing to draw
  // while its opacity rises.
  anim.addState("Shown", {{"Show", true}},
                {engine::Tween::show(panel, true), engine::Tween::fade(panel, 1.0f, 0.15f)});
  // With no condition, this is the state for "Show" being false. The switch-off carries the same
  // 0.15 as the fade, so the panel stays up until it has faded out; a shorter value would cut the
  // fade off.
  anim.addState(
      "Hidden", {},
      {engine::Tween::fade(panel, 0.0f, 0.15f), engine::Tween::show(panel, false, 0.15f)});
  return anim;
}

namespace {

// Moves rect between its resting place and a spot one reference width to the side. awayWhenTrue
// decides both the side and the meaning of the parameter: when true, setting the bool sends the
// screen off to the left; when false, setting it brings the screen in from the right.
engine::Animator& slideAnimator(engine::GameObject& holder, engine::RectTransform& rect,
                                const char* parameter, bool awayWhenTrue) {
  const float side =
      awayWhenTrue ? -engine::Canvas::kReferenceWidth : engine::Canvas::kReferenceWidth;
  auto& anim = holder.addComponent<engine::Animator>();
  anim.addBool(parameter);
  // The resting place is read once, here, so rect must already have its final position when the
  // animator is built. With home (0, 0) and a reference width W, away is (-W, 0) for a screen that
  // leaves on true and (W, 0) for one that arrives on true.
  const glm::vec2 home = rect.anchoredPosition;
  const glm::vec2 away = home + glm::vec2(side, 0.0f);
  anim.addState(awayWhenTrue ? "Away" : "Shown", {{parameter, true}},
                {engine::Tween::slide(rect, awayWhenTrue ? away : home, kSlideSeconds)
                     .eased(engine::Ease::Out)});
  anim.addState(awayWhenTrue ? "Shown" : "Away", {},
                {engine::Tween::slide(rect, awayWhenTrue ? home : away, kSlideSeconds)
                     .eased(engine::Ease::Out)});
  return anim;
}

}  // namespace

// The animator sits on the screen's canvas object but moves the content node under it, so controls
// must be added to content to travel with the slide. The first and back controls are left for the
// function that fills the screen.
MenuScreen buildMenuScreen(engine::UiBuilder& ui, engine::GameObject& root, const std::string& name,
                           const char* parameter, bool awayWhenTrue) {
  MenuScreen s;
  s.canvas = &ui.screen(root, name);
  engine::GameObject& holder = s.canvas->gameObject();
  s.content = &ui.node(holder, name + "Content", UiPlace::fill());
  s.anim = &slideAnimator(holder, *s.content->getComponent<engine::RectTransform>(), parameter,
                          awayWhenTrue);
  return s;
}

// For a canvas that is already built, as the garage's is: the canvas object serves as the content,
// so its own rect slides with everything on it. The caller sets first and back.
MenuScreen slidingScreen(engine::Canvas& canvas, const char* parameter, bool awayWhenTrue) {
  MenuScreen s;
  s.canvas = &canvas;
  s.content = &canvas.gameObject();
  s.anim = &slideAnimator(canvas.gameObject(),
                          *canvas.gameObject().getComponent<engine::RectTransform>(), parameter,
                          awayWhenTrue);
  return s;
}

void buildMainScreen(engine::UiBuilder& ui, MenuScreen& screen, const MenuTexts& t,
                     SettingsMain& sm, Quantity& qty) {
  engine::GameObject& c = *screen.content;
  engine::Text& title =
      ui.label(c, "Title", "TORUSONIC", UiPlace::at({0.5f, 1.0f}, {0, -40}, {700, 90}), 64);
  title.bold = true;
  title.shadow = true;
  t.label(ui, c, "Tagline", "Vuela al ritmo de tu música", "Fly to the beat of your music",
          UiPlace::at({0.5f, 1.0f}, {0, -128}, {700, 40}), 24)
      .color = NeonPalette::kTextDim;

  // The three ways forward, one under the other in the middle.
  const glm::vec2 big{400, 72};
  engine::Button& play =
      t.button(ui, c, "PlayButton", "JUGAR", "PLAY", UiPlace::centered(big, {0, 90}),
               [&sm] { sm.ActivePlaySelect(); });
  t.button(ui, c, "GarageButton", "GARAJE", "GARAGE", UiPlace::centered(big, {0, 0}),
           [&sm] { sm.ActiveGarage(); });
  t.button(ui, c, "SettingsButton", "AJUSTES", "SETTINGS", UiPlace::centered(big, {0, -90}),
           [&sm] { sm.clickActiveSettings(); });

  // Smaller extras in a row below; the sandbox only when the game has it.
  engine::Scene& scene = c.scene();
  // Asked once, at build time; the answer sets both the number of buttons in the row and where the
  // row starts.
  const bool hasSandbox = scene.engine().scenes().has(kSandboxScene);
  const glm::vec2 small{250, 60};
  const float pitch = 270.0f;
  // Keeps the row centred for two or three buttons. With the sandbox the centres are -270, 0 and
  // 270; without it, -135 and 135. Buttons 250 wide at a pitch of 270 leave gaps of 20.
  float x = hasSandbox ? -pitch : -pitch / 2;
  engine::Button& cubes =
      t.button(ui, c, "FreeCubesButton", "CUBOS GRATIS", "FREE CUBES",
               UiPlace::centered(small, {x, -200}), [&sm] { sm.ShowAdPanel(); });
  cubes.gameObject().getComponent<engine::Image>()->outlineColor = NeonPalette::kYellow;
  x += pitch;
  t.button(ui, c, "CreditsButton", "CRÉDITOS", "CREDITS", UiPlace::centered(small, {x, -200}),
           [&qty] { qty.showCredits(); });
  if (hasSandbox) {
    x += pitch;
    // The component lives on the screen's content, so the reference the listener captures stays
    // good after this function returns.
    auto& sandbox = c.addComponent<LoadSceneOnClick>();
    sandbox.sceneName = kSandboxScene;
    t.button(ui, c, "WallWalkButton", "ZONA LIBRE", "SANDBOX", UiPlace::centered(small, {x, -200}),
             [&sandbox] { sandbox.onClick(); });
  }

  ui.button(c, "HelpButton", "?", UiPlace::at({0.0f, 1.0f}, {24, -24}, {64, 64}),
            [&sm] { sm.clickShowWindows(); });
  t.button(ui, c, "QuitButton", "SALIR", "QUIT", UiPlace::at({0.0f, 0.0f}, {24, 24}, {200, 60}),
           [&sm] { sm.quitApp(); });
  // Only the first control is recorded: this is the menu's root screen, so back stays null and
  // Escape has no button to press here.
  screen.first = &play;
}

// graphics, volume and music may each be null, and the controls that depend on them are then left
// out while the rest of the screen is still built. music is read only during this call.
void buildSettingsScreen(engine::UiBuilder& ui, MenuScreen& screen, const MenuTexts& t,
                         SettingsMain& sm, SettingsManager* graphics, VolumeSettings* volume,
                         const MusicBrowserUi* music) {
  engine::GameObject& c = *screen.content;
  engine::Text& title = t.label(ui, c, "SettingsTitle", "AJUSTES", "SETTINGS",
                                UiPlace::at({0.5f, 1.0f}, {0, -40}, {700, 70}), 48);
  title.bold = true;
  engine::Image& box = ui.panel(c, "SettingsPanel", UiPlace::fill(60, 60, 120, 110));
  box.outlineColor = NeonPalette::kViolet;
  box.outlineWidth = 2.0f;
  engine::GameObject& p = box.gameObject();

  // Left column: graphics. Right column: controls, language, music folder.
  sm.graphics =
      &heading(ui, p, "GraphicsCaption", "", UiPlace::at({0.0f, 1.0f}, {30, -20}, {420, 44}));
  // The right margin of 570 keeps this box clear of the right column, which is 420 wide and set 30
  // in from the edge: it takes 450, leaving 120 between the two.
  engine::GameObject& graphicsBox = ui.node(p, "GraphicsControls", UiPlace::fill(30, 570, 70, 20));
  if (graphics != nullptr) {
    buildGraphicsControls(ui, graphicsBox, *graphics, t.localized);
  }
  // The 6 is fixed, not taken from what buildGraphicsControls made, so a change in the number of
  // graphics rows needs a matching change here.
  if (volume != nullptr) {
    buildVolumeControls(ui, graphicsBox, *volume, 6, t.localized);  // under the graphics rows
  }

  sm.controls =
      &heading(ui, p, "ControlsCaption", "", UiPlace::at({1.0f, 1.0f}, {-30, -20}, {420, 44}));
  engine::Toggle& accel =
      ui.toggle(p, "AccelToggle", "", UiPlace::at({1.0f, 1.0f}, {-30, -72}, {420, 48}), sm.acel,
                nullptr, engine::ToggleLook::Switch);
  sm.accelerometerToggle = &accel;
  // Found by name, so the toggle's text child must keep the name "Label"; when there is none,
  // sm.acclerometer is null.
  engine::Transform* accelLabel = accel.transform().find("Label");
  sm.acclerometer =
      accelLabel != nullptr ? accelLabel->gameObject().getComponent<engine::Text>() : nullptr;

  sm.language =
      &heading(ui, p, "LanguageCaption", "", UiPlace::at({1.0f, 1.0f}, {-30, -150}, {420, 44}));
  // The order of the options matters: the listener passes sm just the chosen number, not the
  // language's name.
  engine::Dropdown& dropdown =
      ui.dropdown(p, "LanguageDropdown", UiPlace::at({1.0f, 1.0f}, {-30, -202}, {420, 52}),
                  {"Español", "English"});
  dropdown.onValueChanged.addListener([&sm](int v) { sm.DropdownValueChanged(v); });
  sm.dropdown = &dropdown;

  // Shown as stored when the settings start.
  engine::Toggle& ghosts = t.toggle(ui, p, "GhostsToggle", "Fantasmas", "Ghosts",
                                    UiPlace::at({1.0f, 1.0f}, {-30, -268}, {420, 48}), true,
                                    nullptr, engine::ToggleLook::Switch);
  ghosts.onValueChanged.addListener([&sm](bool on) { sm.ToggleGhosts(on); });
  sm.ghostsToggle = &ghosts;

  // The music folder: the line above, the control that picks another below it.
  const float lineBottom = music != nullptr ? 86.0f : 20.0f;
  // The button below reaches from 20 to 76, so a line starting at 86 clears it by 10. Without the
  // music windows the line drops to 20, where the button would have been.
  engine::Text& folder =
      ui.label(p, "DefaultFolder", "", UiPlace::at({1.0f, 0.0f}, {-30, lineBottom}, {420, 84}), 22,
               engine::TextAnchor::LowerLeft);
  folder.color = NeonPalette::kTextDim;
  sm.DefaultFolder = &folder;
  if (music != nullptr && music->browser != nullptr) {
    // The listener captures this copy of the pointer, not music, because music points to a struct
    // local to the caller that is gone by the time anyone clicks.
    MusicListManger* browser = music->browser;
    t.button(ui, p, "ChooseFolder", "Elegir carpeta", "Choose folder",
             UiPlace::at({1.0f, 0.0f}, {-150, 20}, {300, 56}),
             [browser] { browser->ChooseInternalFolder(); });
  }
  if (music != nullptr && music->scanner != nullptr) {
    // Copied out of music for the same reason as browser. Storage is read when a scan starts, so
    // the line shows the folder of that scan and not the one set at build time.
    AME* scanner = music->scanner;
    scanner->onScanStarted.addListener([&sm, scanner] { sm.showScannedFolder(scanner->Storage); });
  }

  engine::Button& back =
      t.button(ui, c, "SettingsBack", "VOLVER", "BACK",
               UiPlace::at({0.0f, 0.0f}, {24, 24}, {220, 64}), [&sm] { sm.ExitAndSaveMain(); });
  // MenuKeys presses this same button for Escape, so leaving by keyboard also goes through
  // ExitAndSaveMain.
  screen.back = &back;
  screen.first = &accel;
}

MenuWindows buildMenuWindows(engine::UiBuilder& ui, const MenuTexts& t, SettingsMain& sm,
                             AdsRewarded& ads) {
  // Order 15 puts these windows above the music library's canvas at 10 and below the message panel
  // at 20, so a message can still appear over them. The order of MenuKeys' layers follows these
  // numbers.
  engine::Canvas& canvas = ui.canvas("MenuWindows", 15);
  engine::GameObject& root = canvas.gameObject();

  // The help window ("ventana").
  engine::Image& helpShade = ui.image(root, "HelpWindow", UiPlace::fill(), NeonPalette::kShade);
  engine::GameObject& help = helpShade.gameObject();
  engine::Image& helpBox = ui.panel(help, "HelpBox", UiPlace::centered({820, 460}));
  helpBox.outlineColor = NeonPalette::kCyan;
  helpBox.outlineWidth = 2.0f;
  engine::Text& helpText =
      t.label(ui, helpBox.gameObject(), "HelpText",
              "<b>Cómo jugar</b>\n\nElige un nivel y una canción: la velocidad sigue a la "
              "música.\nGira con las flechas, A/D, el mando o tocando los lados.\nRecoge cubos, "
              "esquiva obstáculos y compra naves en el garaje.",
              "<b>How to play</b>\n\nPick a level and a song: the speed follows the music.\n"
              "Steer with the arrows, A/D, a gamepad or by touching the sides.\nCollect cubes, "
              "dodge obstacles and buy vehicles in the garage.",
              UiPlace::fill(40, 40, 30, 110), 26);
  helpText.lineSpacing = 1.1f;
  ui.button(helpBox.gameObject(), "HelpClose", "OK", UiPlace::at({0.5f, 0.0f}, {0, 30}, {260, 64}),
            [&sm] { sm.clickHideWindows(); });
  sm.ventana = &showHideAnimator(root, help);
  help.setActive(false);

  // The rewarded-video panel.
  engine::Image& adShade = ui.image(root, "AdPanel", UiPlace::fill(), NeonPalette::kShade);
  engine::GameObject& ad = adShade.gameObject();
  engine::Image& adBox = ui.panel(ad, "AdBox", UiPlace::centered({760, 380}));
  adBox.outlineColor = NeonPalette::kYellow;
  adBox.outlineWidth = 2.0f;
  engine::Text& adText =
      ui.label(adBox.gameObject(), "PanelTextAd", "", UiPlace::fill(40, 40, 30, 120), 30);
  // Built empty; sm holds the pointer through which the text is set.
  sm.PanelTextAd = &adText;
  t.button(ui, adBox.gameObject(), "WatchAdButton", "VER ANUNCIO", "WATCH AD",
           UiPlace::at({0.5f, 0.0f}, {-150, 30}, {260, 64}),
           [&ads] { ads.ShowRewardBasedVideo(); });
  t.button(ui, adBox.gameObject(), "AdPanelClose", "CERRAR", "CLOSE",
           UiPlace::at({0.5f, 0.0f}, {150, 30}, {260, 64}), [&sm] { sm.ExitAdPanel(); });
  // A second holder: each panel's "Show" is its own.
  engine::GameObject& adHolder = ui.node(root, "AdPanelAnim", UiPlace::fill());
  sm.animVentanaAd = &showHideAnimator(adHolder, ad);
  ad.setActive(false);
  // The caller gives the two window objects to MenuKeys, which closes them on Escape, and uses the
  // canvas to lock the layers beneath.
  return {&canvas, &help, &ad};
}

}  // namespace content
