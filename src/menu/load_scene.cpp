/*
 * Small components that hand scene changes to LoadingOverlay, plus one that opens a web address
 * through the system services.
 */
#include "menu/load_scene.h"

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "menu/loading_overlay.h"

bool LoadScene::loadScene(const std::string& SceneName) {
  // Set before the call, which reads it to pick the style; it stays set for later loads.
  LoadingOverlay::templateName = LoadingOverlay::kVirtualStyle;
  return LoadingOverlay::LoadScene(scene().engine(), SceneName) != nullptr;
}

void AwakeLoadScene::start() {
  LoadingOverlay::templateName = LoadingOverlay::kVirtualStyle;
  LoadingOverlay::LoadScene(scene().engine(), kMainMenu);
}

void LoadSceneOnClick::onClick() { LoadingOverlay::LoadScene(scene().engine(), sceneName); }

void OpenUrlOnClick::onClick() {
  auto* system = scene().engine().services().get<engine::SystemServices>();
  // A missing service and a refused address end in the same warning.
  if (system == nullptr || !system->openUrl(url)) {
    scene().log().warning("could not open " + url + " in a browser");
  }
}
