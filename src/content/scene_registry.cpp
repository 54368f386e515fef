/*
 * Hands the scene manager a name and a build function for each scene; the builders are passed
 * along, not called here, while the render checks and the levels add their entries through their
 * own helpers.
 */
#include "content/scene_registry.h"

#include "content/menu/main_menu_scene.h"
#include "content/menu/start_scene.h"
#include "content/platform_check/platform_check_scene.h"
#include "content/render_check_scene.h"
#include "content/tunnel/tunnel_preview.h"
#include "content/vehicles/vehicle_preview.h"
#include "content/wallwalk/wallwalk_scene.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"

namespace content {

void registerScenes(engine::SceneManager& scenes, const RunOptions& runOptions) {
  registerRenderCheckScenes(scenes);
  scenes.registerScene(kStartScene, buildStartScene);
  scenes.registerScene(kMainMenuScene, buildMainMenuScene, prepareMainMenuScene);
  scenes.registerScene(kTunnelPreviewScene, buildTunnelPreviewScene);
  // Only the levels receive the run options, so a new option has no effect on the other scenes
  // through this function.
  registerLevelScenes(scenes, runOptions);
  scenes.registerScene(kVehiclePreviewScene, buildVehiclePreviewScene);
  scenes.registerScene(kPlatformCheckScene, buildPlatformCheckScene);
  scenes.registerScene(kWallWalkScene, buildWallWalkScene);
}

}  // namespace content
