/*
 * Starts a background load and hands it to the single loading screen, which is checked first so
 * that without one no load begins.
 */
#include "menu/scene_transitioner.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "menu/loading_screen.h"

void SceneTransitioner::Transition(const std::string& SceneName) {
  if (LoadingScreen::Instance == nullptr) {
    scene().log().warning("no loading screen to load \"" + SceneName + "\" behind");
    return;
  }
  if (auto load = scene().engine().scenes().loadSceneAsync(SceneName)) {
    LoadingScreen::Instance->Show(std::move(load));
  }
}
