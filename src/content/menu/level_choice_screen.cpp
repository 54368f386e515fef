/*
 * Fills the level screen with a scrolling row of cards, two arrows and a back button. Each card's
 * price, unlock and play parts are registered with Quantity, while the list itself goes to
 * SettingsMain, through which the arrows scroll it. Play leads either to the music browser or
 * straight to the level. The screen's content must exist before the build, and its first and back
 * controls are set at the end for the menu's keyboard handling.
 */
#include "content/menu/level_choice_screen.h"

#include <memory>
#include <string>

#include "audio/music_list_manger.h"
#include "content/levels/level_files.h"
#include "content/levels/level_scene.h"
#include "content/menu/main_menu_scene.h"
#include "content/menu/menu_screens.h"
#include "content/neon_palette.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "engine/ui/ui_builder.h"
#include "menu/load_scene.h"
#include "menu/settings_main.h"
#include "menu/show_stats.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"

namespace content {
namespace {

using engine::UiPlace;

constexpr glm::vec2 kCard{220, 330};
constexpr float kCardGap = 24.0f;

// An arrow control: held with a pointer it flips the controller's flag on press and back on
// release, so the list scrolls while it is held; a click (Enter, the gamepad, or a pointer
// press shorter than kTapSeconds) also steps one slot, so a quick tap is seen to do something.
constexpr double kTapSeconds = 0.25;

// The three listeners share one Hold, so the click can tell how long the press has lasted. They
// keep references to the controller and the scene, which must outlive the arrow.
void wireArrow(engine::Button& arrow, SettingsMain& sm, bool toRight) {
  struct Hold {
    bool held = false;
    double since = 0.0;
  };
  // Shared ownership keeps the state alive after this function returns; each arrow gets its own.
  auto hold = std::make_shared<Hold>();
  engine::Scene& scene = arrow.scene();
  arrow.onPointerDown.addListener([&sm, &scene, toRight, hold] {
    hold->held = true;
    hold->since = scene.time().time;
    const bool flag = toRight ? sm.right : sm.left;
    // setRight and setLeft take no value and flip the flag, so it is read first: calling them when
    // it is already on would stop the scrolling instead of starting it.
    if (!flag) toRight ? sm.setRight() : sm.setLeft();
  });
  arrow.onPointerUp.addListener([&sm, toRight, hold] {
    hold->held = false;
    const bool flag = toRight ? sm.right : sm.left;
    // Only a flag still on is flipped, so a release without a matching press does not start a
    // scroll.
    if (flag) toRight ? sm.setRight() : sm.setLeft();
  });
  arrow.onClick.addListener([&sm, &scene, toRight, hold] {
    // A click during a press of 0.25 s or more is dropped, since the list has already scrolled.
    // One at 0.1 s, or one with no press held as from a key, goes on to the step.
    if (hold->held && scene.time().time - hold->since >= kTapSeconds) return;  // a real hold
    if (sm.myScrollRect == nullptr) return;
    const float step = 1.0f / static_cast<float>(kLevelSlots - 1);
    const float x = sm.myScrollRect->horizontalNormalizedPosition() + (toRight ? step : -step);
    // The clamp stops at the list's ends: from 0.9, a step of 0.25 to the right gives 1.0 rather
    // than 1.15.
    sm.myScrollRect->setHorizontalNormalizedPosition(glm::clamp(x, 0.0f, 1.0f));
  });
}

}  // namespace

void buildLevelChoice(engine::UiBuilder& ui, MenuScreen& screen, const MenuTexts& t,
                      SettingsMain& sm, Quantity& qty, MusicListManger* browser, LoadScene& ls) {
  engine::GameObject& c = *screen.content;
  engine::Text& title = t.label(ui, c, "LevelsTitle", "ELIGE UN NIVEL", "CHOOSE A LEVEL",
                                UiPlace::at({0.5f, 1.0f}, {0, -40}, {800, 70}), 44);
  title.bold = true;

  // Four slots show at a time; the list scrolls for the rest.
  const float viewWidth = 4 * kCard.x + 3 * kCardGap + 20;
  // The view is 4 * 220 + 3 * 24 + 20 = 972 units wide, while five cards with their gaps take
  // 1196, so there is something to scroll.
  engine::ScrollRect& list =
      ui.scrollList(c, "LevelList", UiPlace::centered({viewWidth, kCard.y + 20}, {0, -10}), kCard,
                    {kCardGap, 0}, 1, true);
  sm.myScrollRect = &list;
  engine::GameObject& content = list.content->gameObject();
  engine::Scene& scene = c.scene();
  engine::Selectable* firstPlay = nullptr;
  // Slots count from 0 and levels from 1: Quantity and the browser are called with slot, while
  // names, stats and scene names use slot + 1.
  for (int slot = 0; slot < kLevelSlots; ++slot) {
    const std::string n = std::to_string(slot + 1);
    engine::Image& card = ui.panel(content, "Level" + n + "Entry", UiPlace::centered(kCard));
    card.outlineColor = slot % 2 == 0 ? NeonPalette::kCyan : NeonPalette::kPink;
    card.outlineWidth = 2.0f;
    engine::GameObject& e = card.gameObject();
    t.label(ui, e, "Level" + n + "Name", "NIVEL " + n, "LEVEL " + n,
            UiPlace::at({0.5f, 1.0f}, {0, -20}, {200, 44}), 30)
        .bold = true;
    engine::Text& stars =
        ui.label(e, "Level" + n + "Stars", "", UiPlace::at({0.5f, 1.0f}, {0, -78}, {200, 44}), 30);
    stars.color = NeonPalette::kYellow;
    auto& stats = e.addComponent<ShowStats>();
    stats.texto = &stars;
    stats.Actuallevel = slot + 1;
    stats.maxDistance = levelExtrasOrDefault(scene, slot + 1).maxDistance;

    // Unlock and Play take the same rectangle on the card, so only one of them should be active at
    // a time; Quantity is given both objects below.
    engine::Button& unlock = t.button(ui, e, "Level" + n + "Unlock", "DESBLOQUEAR", "UNLOCK",
                                      UiPlace::at({0.5f, 0.0f}, {0, 24}, {190, 64}),
                                      [&qty, slot] { qty.activateUnlockPanelLevel(slot); });
    engine::Button& play =
        t.button(ui, e, "Level" + n + "Play", "JUGAR", "PLAY",
                 UiPlace::at({0.5f, 0.0f}, {0, 24}, {190, 64}), [browser, &ls, &scene, slot] {
                   if (browser != nullptr) {
                     browser->ShowOptionsMusic(slot);
                   } else {
                     // Written before loadScene is called, so the default track is already stored
                     // when the level loads.
                     scene.prefs().setString(PrefKeys::kTToUse.name, PrefKeys::kDefaultTrack);
                     ls.loadScene(levelSceneName(slot + 1));
                   }
                 });
    // "DESBLOQUEAR" is long: a smaller caption keeps it inside its button.
    if (engine::Transform* caption = unlock.transform().find("Text")) {
      if (auto* text = caption->gameObject().getComponent<engine::Text>()) text->fontSize = 24;
    }
    // The price belongs with the unlock control: both go when the slot is bought.
    engine::Text& price = ui.label(unlock.gameObject(), "Level" + n + "Price", "",
                                   UiPlace::at({0.5f, 1.0f}, {0, 96}, {200, 84}), 40);
    // The three lists grow together, once per slot, so the same index in each means the same card.
    // Skipping a push for one slot would shift the later ones.
    qty.priceTexts.push_back(&price);
    qty.objUnlock.push_back(&unlock.gameObject());
    qty.objPlay.push_back(&play.gameObject());
    if (slot == 0) {
      firstPlay = &play;
    }
  }

  const glm::vec2 arrowSize{64, 150};
  // Half the view, a gap of 16 and half the arrow: 486 + 16 + 32 = 534 units from the middle on
  // either side.
  const float arrowX = viewWidth / 2 + 16 + arrowSize.x / 2;
  engine::Button& leftArrow =
      ui.button(c, "ScrollLeft", "<", UiPlace::centered(arrowSize, {-arrowX, -10}));
  engine::Button& rightArrow =
      ui.button(c, "ScrollRight", ">", UiPlace::centered(arrowSize, {arrowX, -10}));
  wireArrow(leftArrow, sm, false);
  wireArrow(rightArrow, sm, true);

  engine::Button& back =
      t.button(ui, c, "LevelsBack", "VOLVER", "BACK",
               UiPlace::at({0.0f, 0.0f}, {24, 24}, {220, 64}), [&sm] { sm.ExitMain(); });
  screen.back = &back;
  screen.first = firstPlay;
}

}  // namespace content
