#include "content/menu/main_menu_scene.h"

#include <string>

#include "audio/music_list_manger.h"
#include "content/levels/level_scene.h"
#include "content/menu/music_browser_ui.h"
#include "content/music/music_synth.h"
#include "content/neon_palette.h"
#include "content/scene_kit/camera_def.h"
#include "content/scene_kit/graphics_rig.h"
#include "effects/rotate_obejctinput.h"
#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_navigator.h"
#include "menu/load_scene.h"
#include "menu/menu_notices.h"
#include "menu/misc.h"
#include "menu/settings_manager.h"
#include "menu/show_stats.h"
#include "progression/color_custom.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"
#include "progression/vehicle_select.h"

namespace content {
namespace {

using engine::UiPlace;

struct MenuTexts {
  bool spanish = false;
  const char* pick(const char* es, const char* en) const { return spanish ? es : en; }
};

// A panel shown while the animator's "Show" is true: fades in, fades out and then goes.
engine::Animator& showHideAnimator(engine::GameObject& holder, engine::GameObject& panel) {
  auto& anim = holder.addComponent<engine::Animator>();
  anim.addBool("Show");
  anim.addState("Shown", {{"Show", true}},
                {engine::Tween::show(panel, true), engine::Tween::fade(panel, 1.0f, 0.15f)});
  anim.addState(
      "Hidden", {},
      {engine::Tween::fade(panel, 0.0f, 0.15f), engine::Tween::show(panel, false, 0.15f)});
  return anim;
}

struct Panel {
  engine::Animator* anim = nullptr;
  engine::Text* text = nullptr;
  engine::GameObject* exit = nullptr;
  engine::GameObject* accept = nullptr;
  engine::GameObject* ok = nullptr;
};

// The wallet's message panel, above every other window of the menu.
Panel buildMessagePanel(engine::UiBuilder& ui, const MenuTexts& t, Quantity& qty) {
  engine::Canvas& canvas = ui.canvas("MessageCanvas", 20);
  engine::GameObject& root = canvas.gameObject();
  engine::Image& shade =
      ui.image(root, "MessagePanel", UiPlace::fill(), glm::vec4(0.0f, 0.0f, 0.02f, 0.72f));
  engine::GameObject& panelObject = shade.gameObject();
  engine::Image& box = ui.panel(panelObject, "MessageBox", UiPlace::centered({800, 400}));
  box.outlineColor = content::NeonPalette::kViolet;
  box.outlineWidth = 2.0f;
  engine::GameObject& p = box.gameObject();

  Panel out;
  out.text = &ui.label(p, "PanelText", "", UiPlace::fill(40, 40, 30, 110), 28);
  out.text->lineSpacing = 1.1f;
  const glm::vec2 wide{260, 64};
  out.exit =
      &ui.button(p, "PanelButtonExit", t.pick("CANCELAR", "CANCEL"),
                 UiPlace::at({0.5f, 0.0f}, {-150, 30}, wide), [&qty] { qty.cancelOkButton(); })
           .gameObject();
  out.accept =
      &ui.button(p, "PanelButtonAccept", t.pick("ACEPTAR", "ACCEPT"),
                 UiPlace::at({0.5f, 0.0f}, {150, 30}, wide), [&qty] { qty.acceptButton(); })
           .gameObject();
  out.ok = &ui.button(p, "PanelButtonOk", "OK", UiPlace::at({0.5f, 0.0f}, {0, 30}, wide), [&qty] {
                qty.cancelOkButton();
              }).gameObject();
  for (engine::GameObject* o : {out.exit, out.accept, out.ok}) {
    o->setActive(false);
  }
  out.anim = &showHideAnimator(root, panelObject);
  panelObject.setActive(false);
  return out;
}

}  // namespace

void MenuScreens::awake() { ShowHome(); }

void MenuScreens::ShowLevels() {
  if (home != nullptr) {
    home->setActive(false);
  }
  if (levels != nullptr) {
    levels->setActive(true);
  }
  if (levelsFirst != nullptr) {
    engine::UiNavigator::of(scene().engine()).focus(scene().engine(), levelsFirst);
  }
}

void MenuScreens::ShowHome() {
  if (levels != nullptr) {
    levels->setActive(false);
  }
  if (home != nullptr) {
    home->setActive(true);
  }
  if (homeFirst != nullptr && started()) {
    engine::UiNavigator::of(scene().engine()).focus(scene().engine(), homeFirst);
  }
}

void MenuScreens::ShowGarage() {
  if (garage.canvas == nullptr) {
    return;
  }
  if (menuCanvas != nullptr) {
    menuCanvas->setEnabled(false);
  }
  garage.canvas->setEnabled(true);
  garage.colorCustom->habilitado = true;
  for (RotateObejctinput* r : garage.rotateObejctinputs) {
    r->enable = true;
  }
  garage.vehicleSelect->setIniVehicles();
  if (garage.first != nullptr) {
    engine::UiNavigator::of(scene().engine()).focus(scene().engine(), garage.first);
  }
}

void MenuScreens::ExitGarage() {
  if (garage.canvas == nullptr) {
    return;
  }
  ColorCustom& colors = *garage.colorCustom;
  if (colors.habilitado) {
    auto& prefs = scene().prefs();
    for (size_t i = 0; i < colors.MaterialesNaves.size() && i < colors.currentColor.size() &&
                       i < colors.Intensidad.size();
         ++i) {
      const int slot = static_cast<int>(i);
      prefs.setString(PrefKeys::matKey(slot), ColorCustom::ColorToString(colors.currentColor[i]));
      prefs.setFloat(PrefKeys::matIntensityKey(slot), colors.Intensidad[i]);
    }
  }
  colors.habilitado = false;
  for (RotateObejctinput* r : garage.rotateObejctinputs) {
    r->enable = false;
  }
  garage.canvas->setEnabled(false);
  if (menuCanvas != nullptr) {
    menuCanvas->setEnabled(true);
  }
  ShowHome();
}

void MenuScreens::PlayLevel(int slot) {
  if (browser != nullptr) {
    browser->ShowOptionsMusic(slot);
  } else if (ls != nullptr) {
    scene().prefs().setString(PrefKeys::kTToUse.name, "Default");
    ls->loadScene(levelSceneName(slot + 1));
  }
}

void buildMainMenuScene(engine::Scene& scene) {
  // Every text below is built in the language the graphics settings pick when they are created
  // (the system's at the first launch); the build holds their creation back, so pick it now.
  SettingsManager::pickLanguage(scene);
  const MenuTexts t{PrefKeys::isSpanish(SettingsManager::language)};
  scene.beginBuild();
  engine::UiBuilder ui(scene);

  CameraDef camera;  // clears to the backdrop behind the interface
  camera.background = content::NeonPalette::kBackdrop;
  camera.nearClip = 0.05f;  // the garage's models sit close to the camera
  const GraphicsRig graphics = buildGraphicsRig(scene, *buildCamera(scene, camera).camera);
  auto& logic = scene.createObject("MenuLogic");
  auto& qty = logic.addComponent<Quantity>();
  qty.language = &SettingsManager::language;
  for (int level = 1; level <= kLevelSlots; ++level) {
    qty.musicCredits.push_back("Torusonic synth - " + trackTitle(level));
  }
  auto& misc = logic.addComponent<Misc>();
  auto& ls = logic.addComponent<LoadScene>();
  logic.addComponent<MenuNotices>().qty = &qty;
  auto& screens = logic.addComponent<MenuScreens>();
  screens.ls = &ls;

  engine::Canvas& canvas = ui.canvas("MenuCanvas");
  engine::GameObject& root = canvas.gameObject();
  ui.image(root, "Backdrop", UiPlace::fill(), content::NeonPalette::kBackdrop);
  ui.image(root, "GlowLeft", UiPlace::centered({700, 700}, {-560, -260}),
           glm::vec4(0.549f, 0.361f, 1.0f, 0.10f), "circle");
  ui.image(root, "GlowRight", UiPlace::centered({600, 600}, {600, 300}),
           glm::vec4(0.0f, 0.898f, 1.0f, 0.08f), "circle");
  engine::Text& title =
      ui.label(root, "Title", "TORUSONIC", UiPlace::at({0.5f, 1.0f}, {0, -30}, {700, 90}), 64);
  title.bold = true;
  title.shadow = true;

  // The balance, top right.
  ui.panel(root, "BalancePanel", UiPlace::at({1.0f, 1.0f}, {-24, -24}, {300, 70}));
  ui.label(root, "BalanceCube", "<color=#35F2FF>□</color>",
           UiPlace::at({1.0f, 1.0f}, {-250, -30}, {50, 58}), 40);
  engine::Text& balance = ui.label(root, "Balance", Quantity::paddedBalance(0),
                                   UiPlace::at({1.0f, 1.0f}, {-40, -30}, {210, 58}), 36,
                                   engine::TextAnchor::MiddleRight);
  balance.bold = true;
  qty.Balances.push_back(&balance);

  // Home screen.
  engine::GameObject& home = ui.node(root, "Home", UiPlace::fill());
  const glm::vec2 big{380, 76};
  engine::Button& play =
      ui.button(home, "PlayButton", t.pick("JUGAR", "PLAY"), UiPlace::centered(big, {0, 110}),
                [&screens] { screens.ShowLevels(); });
  ui.button(home, "GarageButton", t.pick("GARAJE", "GARAGE"), UiPlace::centered(big, {0, 10}),
            [&screens] { screens.ShowGarage(); });
  ui.button(home, "CreditsButton", t.pick("CRÉDITOS", "CREDITS"), UiPlace::centered(big, {0, -90}),
            [&qty] { qty.showCredits(); });
  ui.button(home, "QuitButton", t.pick("SALIR", "QUIT"), UiPlace::centered(big, {0, -190}),
            [&misc] { misc.quitApp(); });

  // Level choice.
  engine::GameObject& levels = ui.node(root, "Levels", UiPlace::fill());
  ui.label(levels, "LevelsTitle", t.pick("ELIGE UN NIVEL", "CHOOSE A LEVEL"),
           UiPlace::at({0.5f, 1.0f}, {0, -130}, {800, 50}), 32)
      .color = content::NeonPalette::kTextDim;
  engine::Selectable* firstPlay = nullptr;
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const std::string n = std::to_string(slot + 1);
    engine::Image& card =
        ui.panel(levels, "Level" + n + "Entry",
                 UiPlace::centered({220, 330}, {static_cast<float>(-480 + 240 * slot), -10}));
    card.outlineColor = slot % 2 == 0 ? content::NeonPalette::kCyan : content::NeonPalette::kPink;
    card.outlineWidth = 2.0f;
    engine::GameObject& c = card.gameObject();
    ui.label(c, "Level" + n + "Name", std::string(t.pick("NIVEL ", "LEVEL ")) + n,
             UiPlace::at({0.5f, 1.0f}, {0, -20}, {200, 44}), 30)
        .bold = true;
    engine::Text& stars =
        ui.label(c, "Level" + n + "Stars", "", UiPlace::at({0.5f, 1.0f}, {0, -78}, {200, 44}), 30);
    stars.color = content::NeonPalette::kYellow;
    auto& stats = c.addComponent<ShowStats>();
    stats.texto = &stars;
    stats.Actuallevel = slot + 1;
    stats.maxDistance = kLevelMaxDistance[static_cast<size_t>(slot)];

    engine::Button& unlock = ui.button(c, "Level" + n + "Unlock", t.pick("DESBLOQUEAR", "UNLOCK"),
                                       UiPlace::at({0.5f, 0.0f}, {0, 24}, {190, 64}),
                                       [&qty, slot] { qty.activateUnlockPanelLevel(slot); });
    engine::Button& playLevel = ui.button(c, "Level" + n + "Play", t.pick("JUGAR", "PLAY"),
                                          UiPlace::at({0.5f, 0.0f}, {0, 24}, {190, 64}),
                                          [&screens, slot] { screens.PlayLevel(slot); });
    // The price belongs with the unlock control: both go when the slot is bought.
    engine::Text& price = ui.label(unlock.gameObject(), "Level" + n + "Price", "",
                                   UiPlace::at({0.5f, 1.0f}, {0, 96}, {200, 84}), 40);
    qty.priceTexts.push_back(&price);
    qty.objUnlock.push_back(&unlock.gameObject());
    qty.objPlay.push_back(&playLevel.gameObject());
    if (slot == 0) {
      firstPlay = &playLevel;
    }
  }
  ui.button(levels, "BackButton", t.pick("VOLVER", "BACK"),
            UiPlace::at({0.0f, 0.0f}, {30, 30}, {220, 64}), [&screens] { screens.ShowHome(); });
  screens.home = &home;
  screens.homeFirst = &play;
  screens.levels = &levels;
  screens.levelsFirst = firstPlay;

  // The garage, over the menu's backdrop while it shows.
  engine::Canvas& garageCanvas = ui.canvas("GarageCanvas", 5);
  screens.menuCanvas = &canvas;
  screens.garage = buildGarageScreen(scene, ui, garageCanvas.gameObject(), qty, nullptr);
  screens.garage.vehicleSelect->exitMain = [&screens](SettingsMain*) { screens.ExitGarage(); };

  // The music library's windows, between the menu and the message panel.
  engine::Canvas& musicCanvas = ui.canvas("MusicCanvas", 10);
  const MusicBrowserUi music = buildMusicBrowser(scene, musicCanvas.gameObject(), &qty);
  screens.browser = music.browser;

  const Panel panel = buildMessagePanel(ui, t, qty);
  qty.PanelText = panel.text;
  qty.PanelButtonExit = panel.exit;
  qty.PanelButtonAccept = panel.accept;
  qty.PanelButtonOk = panel.ok;
  // The storage and default-music choices and the corner close control live in the music
  // window, not in this panel: the panel's layouts leave them alone.
  qty.anim = panel.anim;
  scene.endBuild();
}

}  // namespace content
