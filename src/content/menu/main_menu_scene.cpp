#include "content/menu/main_menu_scene.h"

#include <filesystem>
#include <string>

#include "ads/ads_rewarded.h"
#include "audio/music_list_manger.h"
#include "content/levels/level_files.h"
#include "content/levels/level_scene.h"
#include "content/menu/garage_screen.h"
#include "content/menu/level_choice_screen.h"
#include "content/menu/menu_keys.h"
#include "content/menu/menu_music.h"
#include "content/menu/menu_screens.h"
#include "content/menu/music_browser_ui.h"
#include "content/music/music_synth.h"
#include "content/neon_palette.h"
#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/graphics_rig.h"
#include "content/scene_kit/reactive_decor.h"
#include "effects/rotate_obejctinput.h"
#include "engine/animator/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_navigator.h"
#include "menu/load_scene.h"
#include "menu/localized_texts.h"
#include "menu/menu_notices.h"
#include "menu/settings_main.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"
#include "progression/vehicle_select.h"

namespace content {
namespace {

using engine::UiPlace;

// The licence of the vehicle models the credits name.
constexpr const char* kVehicleLicenceUrl = "https://creativecommons.org/publicdomain/zero/1.0/";

struct Panel {
  engine::Animator* anim = nullptr;
  engine::Text* text = nullptr;
  engine::GameObject* exit = nullptr;
  engine::GameObject* accept = nullptr;
  engine::GameObject* ok = nullptr;
  engine::GameObject* link = nullptr;    // the credits' licence link
  engine::GameObject* window = nullptr;  // shown while a message is up
  engine::Canvas* canvas = nullptr;
};

// The wallet's message panel, above every other window of the menu.
Panel buildMessagePanel(engine::UiBuilder& ui, const MenuTexts& t, Quantity& qty) {
  engine::Canvas& canvas = ui.canvas("MessageCanvas", 20);
  engine::GameObject& root = canvas.gameObject();
  engine::Image& shade =
      ui.image(root, "MessagePanel", UiPlace::fill(), content::NeonPalette::kShade);
  engine::GameObject& panelObject = shade.gameObject();
  engine::Image& box = ui.panel(panelObject, "MessageBox", UiPlace::centered({880, 460}));
  box.outlineColor = content::NeonPalette::kViolet;
  box.outlineWidth = 2.0f;
  engine::GameObject& p = box.gameObject();

  Panel out;
  out.text = &ui.label(p, "PanelText", "", UiPlace::fill(40, 40, 30, 110), 28);
  out.text->lineSpacing = 1.1f;
  out.text->shrinkToFit = true;  // the credits are the longest message
  const glm::vec2 wide{260, 64};
  out.exit =
      &t.button(ui, p, "PanelButtonExit", "CANCELAR", "CANCEL",
                UiPlace::at({0.5f, 0.0f}, {-150, 30}, wide), [&qty] { qty.cancelOkButton(); })
           .gameObject();
  out.accept = &t.button(ui, p, "PanelButtonAccept", "ACEPTAR", "ACCEPT",
                         UiPlace::at({0.5f, 0.0f}, {150, 30}, wide), [&qty] { qty.acceptButton(); })
                    .gameObject();
  out.ok = &ui.button(p, "PanelButtonOk", "OK", UiPlace::at({0.5f, 0.0f}, {0, 30}, wide), [&qty] {
                qty.cancelOkButton();
              }).gameObject();
  // The credits name the vehicle models' licence; this opens its text in the browser.
  engine::Button& link = t.button(ui, p, "PanelCreditsLink", "LICENCIA CC0", "CC0 LICENCE",
                                  UiPlace::at({0.5f, 0.0f}, {285, 30}, {210, 64}));
  auto& opener = link.gameObject().addComponent<OpenUrlOnClick>();
  opener.url = kVehicleLicenceUrl;
  link.onClick.addListener([&opener] { opener.onClick(); });
  out.link = &link.gameObject();
  for (engine::GameObject* o : {out.exit, out.accept, out.ok, out.link}) {
    o->setActive(false);
  }
  out.anim = &showHideAnimator(root, panelObject);
  out.window = &panelObject;
  out.canvas = &canvas;
  panelObject.setActive(false);
  return out;
}

// Where the menu's loop is kept: beside the levels' tracks in the data folder (none without one).
std::string menuLoopCachePath(engine::Scene& scene) {
  auto* system = scene.engine().services().get<engine::SystemServices>();
  if (system == nullptr || system->paths().dataDir.empty()) {
    return "";
  }
  return (std::filesystem::path(system->paths().dataDir) / "music" /
          ("menu_loop_v" + std::to_string(kSynthVersion) + ".wav"))
      .string();
}

// The button named name under root, or null.
engine::Button* findButton(engine::GameObject& root, const std::string& name) {
  for (engine::Button* b : root.getComponentsInChildren<engine::Button>()) {
    if (b->gameObject().name() == name) return b;
  }
  return nullptr;
}

}  // namespace

void prepareMainMenuScene(engine::Engine& engine) {
  // Every text of the menu is built in the language the graphics settings pick when they are
  // created; the build holds their creation back, so it is picked before the build starts.
  SettingsManager::pickLanguage(engine);
}

void buildMainMenuScene(engine::Scene& scene) {
  scene.beginBuild();
  engine::UiBuilder ui(scene);

  CameraDef camera;  // clears to the backdrop behind the interface
  camera.background = content::NeonPalette::kBackdrop;
  camera.nearClip = 0.05f;  // the garage's models sit close to the camera
  const GraphicsRig graphics = buildGraphicsRig(scene, *buildCamera(scene, camera).camera);
  // The first launch tells the player about flashing light and the switch against it.
  graphics.settings->tellAboutFlashing = true;
  auto& logic = scene.createObject("MenuLogic");
  auto& qty = logic.addComponent<Quantity>();
  qty.language = &SettingsManager::language;
  for (int level = 1; level <= kLevelSlots; ++level) {
    qty.musicCredits.push_back("Torusonic synth - " +
                               levelExtrasOrDefault(scene, level).trackTitle);
  }
  auto& ls = logic.addComponent<LoadScene>();
  logic.addComponent<MenuNotices>().qty = &qty;
  auto& sm = logic.addComponent<SettingsMain>();
  // The texts below switch with the language drop-down.
  sm.localizedTexts = &logic.addComponent<LocalizedTexts>();
  const MenuTexts t = MenuTexts::current(sm.localizedTexts);
  auto& keys = logic.addComponent<MenuKeys>();
  keys.sm = &sm;
  auto& ads = scene.createObject("Ads").addComponent<AdsRewarded>();
  ads.gameId = AdsRewarded::kGameId;
  ads.qty = &qty;
  ads.sm = &sm;

  engine::Canvas& canvas = ui.canvas("MenuCanvas");
  engine::GameObject& root = canvas.gameObject();
  // The camera's clear is the backdrop's colour: a full-screen image of it would only repaint
  // every pixel once more (about a quarter of the menu's frame on two cores). The garage's
  // stage shows only with its screen, so nothing needs covering.
  engine::GameObject& backdrop = ui.node(root, "BackdropLayer", UiPlace::fill());
  ui.image(backdrop, "GlowLeft", UiPlace::centered({700, 700}, {-560, -260}),
           glm::vec4(0.549f, 0.361f, 1.0f, 0.10f), "circle");
  ui.image(backdrop, "GlowRight", UiPlace::centered({600, 600}, {600, 300}),
           glm::vec4(0.0f, 0.898f, 1.0f, 0.08f), "circle");
  // The quiet loop the decoration behind the controls moves with (it gives way to the garage
  // with the backdrop).
  auto& musicObject = scene.createObject("MenuMusic");
  auto& menuMusic = musicObject.addComponent<MenuMusic>();
  menuMusic.source = &musicObject.addComponent<engine::AudioSource>();
  menuMusic.cachePath = menuLoopCachePath(scene);
  addMenuReactiveDecor(scene, backdrop, menuMusic.source);
  addBeatCounter(scene);

  // The four screens; the main one slides away to the left, the others come in from the right.
  MenuScreen main = buildMenuScreen(ui, root, "Principal", "Left", true);
  MenuScreen settings = buildMenuScreen(ui, root, "Settings", "Left", false);
  MenuScreen levels = buildMenuScreen(ui, root, "MenuEscenes", "active", false);
  sm.Principal = main.canvas;
  sm.anim = main.anim;
  sm.Settings = settings.canvas;
  sm.animSettings = settings.anim;
  sm.MenuEscenes = levels.canvas;
  sm.animPlay = levels.anim;

  // The balance, top right, over every screen; it goes with the backdrop while the garage,
  // which shows its own, is the screen.
  ui.panel(backdrop, "BalancePanel", UiPlace::at({1.0f, 1.0f}, {-24, -24}, {300, 70}));
  ui.label(backdrop, "BalanceCube", "<color=#35F2FF>□</color>",
           UiPlace::at({1.0f, 1.0f}, {-250, -30}, {50, 58}), 40);
  engine::Text& balance = ui.label(backdrop, "Balance", Quantity::paddedBalance(0),
                                   UiPlace::at({1.0f, 1.0f}, {-40, -30}, {210, 58}), 36,
                                   engine::TextAnchor::MiddleRight);
  balance.bold = true;
  qty.Balances.push_back(&balance);

  // The music library's windows, between the menu and the message panel; the settings screen
  // offers its folder choice.
  engine::Canvas& musicCanvas = ui.canvas("MusicCanvas", 10);
  const MusicBrowserUi music =
      buildMusicBrowser(scene, musicCanvas.gameObject(), &qty, sm.localizedTexts);

  buildMainScreen(ui, main, t, sm, qty);
  buildSettingsScreen(ui, settings, t, sm, graphics.settings, graphics.sound, &music);

  // The garage on its own canvas: its models show through where the menu's backdrop would be,
  // so the backdrop hides while the garage is the screen.
  engine::Canvas& garageCanvas = ui.canvas("GarageCanvas", 5);
  const GarageScreen garageUi =
      buildGarageScreen(scene, ui, garageCanvas.gameObject(), qty, &sm, sm.localizedTexts);
  MenuScreen garage = slidingScreen(*garageUi.canvas, "Left", false);
  garage.first = garageUi.first;
  garage.back = findButton(garageUi.canvas->gameObject(), "GarageBack");
  sm.Garage = garage.canvas;
  sm.animGarage = garage.anim;
  sm.colors = garageUi.colorCustom;
  sm.vehicleSelect = garageUi.vehicleSelect;
  sm.rotateObejctinputs = garageUi.rotateObejctinputs;
  keys.backdrop = &backdrop;
  keys.seeThrough = garage.canvas;

  buildLevelChoice(ui, levels, t, sm, qty, music.browser, ls);

  const MenuWindows windows = buildMenuWindows(ui, t, sm, ads);
  const Panel panel = buildMessagePanel(ui, t, qty);
  qty.PanelText = panel.text;
  qty.PanelButtonExit = panel.exit;
  qty.PanelButtonAccept = panel.accept;
  qty.PanelButtonOk = panel.ok;
  qty.creditsLink = panel.link;
  // The storage and default-music choices and the corner close control live in the music
  // window, not in this panel: the panel's layouts leave them alone.
  qty.anim = panel.anim;

  for (const MenuScreen* s : {&main, &settings, &garage, &levels}) {
    keys.screens.push_back({s->canvas, s->first, s->back});
  }
  keys.helpWindow = windows.help;
  keys.adPanel = windows.adPanel;
  keys.otherWindows = {panel.window, music.dialog, music.trackList};
  // Bottom up, as the canvases draw.
  auto group = [](engine::Canvas& c) {
    return &c.gameObject().addComponent<engine::CanvasGroup>();
  };
  keys.layers = {{group(canvas), {}},
                 {group(garageCanvas), {}},
                 {group(musicCanvas), {music.dialog, music.trackList}},
                 {group(*windows.canvas), {windows.help, windows.adPanel}},
                 {group(*panel.canvas), {panel.window}}};
  scene.endBuild();
}

}  // namespace content
