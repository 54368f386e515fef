/*
 * Joins the engine's pending notices into one message for the shared panel, and waits while that
 * panel is showing.
 */
#include "menu/menu_notices.h"

#include <string>

#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "menu/settings_manager.h"
#include "progression/quantity.h"

void MenuNotices::update() {
  if (qty == nullptr) {
    return;
  }
  engine::PlayerNotices& notices = scene().engine().notices();
  if (!notices.hasPending() || (qty->anim != nullptr && qty->anim->getBool("Show"))) {
    return;  // never over a question the player is answering
  }
  std::string message;
  for (const engine::PlayerNotice& n : notices.take()) {
    // Two notices, A and B, become A, a blank line, then B.
    message += (message.empty() ? "" : "\n\n") + n.text(SettingsManager::language);
    scene().log().info("told the player: " + n.english);
  }
  qty->ShowMessage(message);
}
