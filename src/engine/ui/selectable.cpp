/*
 * Decides whether a widget may react to input, from its own state and what UiTree reports for its
 * object, and sends listener calls and warnings through the scene with the widget identified.
 */
#include "engine/ui/selectable.h"

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_tree.h"

namespace engine {

bool Selectable::isInteractable() const {
  return interactable && isActiveAndEnabled() && UiTree::isShown(gameObject()) &&
         UiTree::groupsAllowInteraction(gameObject());
}

void Selectable::guarded(const char* hook, const std::function<void()>& call) {
  scene().engine().safeCall(*this, hook, call);
}

void Selectable::warn(const std::string& what) const {
  scene().log().warning("ui: " + typeName() + " \"" + gameObject().name() + "\": " + what);
}

}  // namespace engine
