#include "content/scene_registry.h"

#include "content/render_check_scene.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace content {

void registerScenes(engine::SceneManager& scenes) {
  registerRenderCheckScenes(scenes);
  scenes.registerScene(kStartScene, [](engine::Scene& scene) { scene.createObject("Start"); });
}

}  // namespace content
