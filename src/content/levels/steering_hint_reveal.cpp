/*
 * Switches the hints off on waking, then polls the input until they are on. It sits on their
 * parent, so hiding them does not stop update().
 */
#include "content/levels/steering_hint_reveal.h"

#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"

namespace content {

void SteeringHintReveal::awake() {
  if (hints != nullptr) {
    hints->setActive(false);
  }
}

void SteeringHintReveal::update() {
  if (hints == nullptr || hints->activeSelf()) {
    return;
  }
  const engine::Input& input = scene().input();
  if (input.touchScreen() || input.pointerUsed()) {
    hints->setActive(true);
  }
}

}  // namespace content
