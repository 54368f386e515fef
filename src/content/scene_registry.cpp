#include "content/scene_registry.h"

#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace content {

void registerScenes(engine::SceneManager& scenes) {
  scenes.registerScene(kStartScene, [](engine::Scene& scene) { scene.createObject("Start"); });
}

}  // namespace content
