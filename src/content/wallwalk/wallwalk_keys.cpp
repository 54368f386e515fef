/*
 * Polls both inputs on each update and passes the main menu's name to ls; while ls is null, a
 * press does nothing here.
 */
#include "content/wallwalk/wallwalk_keys.h"

#include "content/menu/main_menu_scene.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "menu/load_scene.h"

namespace content {

void WallWalkKeys::update() {
  const engine::Input& input = scene().engine().input();
  if (ls == nullptr ||
      !(input.keyDown(engine::Key::Escape) || input.padButtonDown(engine::PadButton::B))) {
    return;
  }
  ls->loadScene(kMainMenuScene);
}

}  // namespace content
