/*
 * Each frame locks the canvases under the topmost open window, hides the backdrop for the
 * see-through screen, moves the focus when the screen changes, and last handles the back key. It
 * reads state that others set, so the menu's controllers need not report to it.
 */
#include "content/menu/menu_keys.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_navigator.h"
#include "menu/settings_main.h"

namespace content {
namespace {

bool shown(const engine::GameObject* o) { return o != nullptr && o->activeInHierarchy(); }

}  // namespace

// The first enabled canvas in list order wins; null when none is enabled.
const MenuKeys::Screen* MenuKeys::current() const {
  for (const Screen& s : screens) {
    if (s.canvas != nullptr && s.canvas->enabled()) return &s;
  }
  return nullptr;
}

void MenuKeys::update() {
  // Stays -1 with no window open, which unlocks every layer. A window on layer 2 locks layers 0
  // and 1.
  int top = -1;
  for (size_t i = 0; i < layers.size(); ++i) {
    for (const engine::GameObject* w : layers[i].windows) {
      if (shown(w)) top = static_cast<int>(i);
    }
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    if (layers[i].group != nullptr) layers[i].group->interactable = static_cast<int>(i) >= top;
  }
  const Screen* now = current();
  if (backdrop != nullptr) {
    const bool hide = seeThrough != nullptr && seeThrough->enabled();
    // Equal values mean the backdrop is in the wrong state, so setActive runs only on a change.
    if (backdrop->activeSelf() == hide) backdrop->setActive(!hide);
  }
  if (now != nullptr && now->canvas != shown_) {
    // The first screen of the menu waits for a key; later ones take the focus at once.
    if (shown_ != nullptr && now->first != nullptr) {
      engine::UiNavigator::of(scene().engine()).focus(scene().engine(), now->first);
    }
    // Remembered even when no focus was given, so each change is handled once.
    shown_ = now->canvas;
  }
  const engine::Input& in = scene().input();
  const bool back = in.keyDown(engine::Key::Escape) || in.padButtonDown(engine::PadButton::B);
  if (!back || sm == nullptr) return;
  if (shown(adPanel)) {
    sm->ExitAdPanel();
    return;
  }
  if (shown(helpWindow)) {
    sm->clickHideWindows();
    return;
  }
  for (const engine::GameObject* w : otherWindows) {
    if (shown(w)) return;
  }
  if (now != nullptr && now->back != nullptr) now->back->press();
}

}  // namespace content
