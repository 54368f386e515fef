#include "content/menu/start_scene.h"

#include "content/neon_palette.h"
#include "content/scene_kit/camera_def.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "menu/load_scene.h"
#include "menu/loading_overlay.h"

namespace content {

void buildStartScene(engine::Scene& scene) {
  scene.beginBuild();
  engine::UiBuilder ui(scene);
  engine::Canvas& canvas = ui.canvas("StartCanvas");
  canvas.navigation = false;
  engine::GameObject& root = canvas.gameObject();
  // The same backdrop and title as the overlay that follows, so the first frame already shows
  // the game and nothing flickers when the overlay arrives.
  ui.image(root, "Backdrop", engine::UiPlace::fill(), content::NeonPalette::kBackdrop);
  engine::Text& title =
      ui.label(root, "Title", "TORUSONIC",
               engine::UiPlace::centered({LoadingOverlay::kTitleWidth, 70}, {0, 70}), 40);
  title.bold = true;
  title.shadow = true;
  title.shrinkToFit = true;
  CameraDef camera;  // clears to the backdrop behind the interface
  camera.background = content::NeonPalette::kBackdrop;
  buildCamera(scene, camera);
  scene.createObject("Start").addComponent<AwakeLoadScene>();
  scene.endBuild();
}

}  // namespace content
