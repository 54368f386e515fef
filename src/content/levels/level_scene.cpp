#include "content/levels/level_scene.h"

#include <filesystem>

#include "audio/output_volume.h"
#include "content/levels/autopilot.h"
#include "content/levels/camera_follow.h"
#include "content/levels/level_files.h"
#include "content/levels/level_track.h"
#include "content/tunnel/tube_view.h"
#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_config.h"
#include "content/vehicles/vehicle_effects.h"
#include "content/vehicles/vehicle_models.h"
#include "engine/animator/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system_services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_palette.h"
#include "menu/progress_bar.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"

namespace content {
namespace {

using engine::UiPlace;

// The HUD: distance at the top left, cubes at the top right, the track's progress at the
// bottom; the end panel hidden until the run ends.
struct Hud {
  engine::GameObject* canvas = nullptr;
  engine::Text* distance = nullptr;
  engine::Text* cubes = nullptr;
  ProgressBar* progress = nullptr;
  engine::GameObject* gameOver = nullptr;
  engine::Text* banner = nullptr;
  engine::Text* statsFinal = nullptr;
};

Hud buildHud(engine::Scene& scene) {
  engine::UiBuilder ui(scene);
  Hud hud;
  engine::Canvas& canvas = ui.canvas("HUD", 1);
  canvas.navigation = false;  // the arrow keys steer during a run
  hud.canvas = &canvas.gameObject();
  engine::GameObject& root = *hud.canvas;

  ui.panel(root, "DistancePanel", UiPlace::at({0.0f, 1.0f}, {24, -20}, {260, 74}));
  ui.label(root, "DistanceCaption", "DIST", UiPlace::at({0.0f, 1.0f}, {40, -24}, {80, 30}), 18,
           engine::TextAnchor::MiddleLeft);
  hud.distance =
      &ui.label(root, "DistanceTravel", "0", UiPlace::at({0.0f, 1.0f}, {40, -48}, {220, 44}), 40,
                engine::TextAnchor::MiddleLeft);
  hud.distance->bold = true;

  ui.panel(root, "CubesPanel", UiPlace::at({1.0f, 1.0f}, {-24, -20}, {200, 74}));
  ui.label(root, "CubeSign", "<color=#35F2FF>□</color>",
           UiPlace::at({1.0f, 1.0f}, {-160, -30}, {50, 54}), 44);
  hud.cubes = &ui.label(root, "Cubes", "0", UiPlace::at({1.0f, 1.0f}, {-40, -30}, {110, 54}), 40,
                        engine::TextAnchor::MiddleRight);
  hud.cubes->bold = true;

  // The bar: a dark track, the fill image "Bar" and the percentage "Text".
  engine::GameObject& bar =
      ui.node(root, "Progress", UiPlace::at({0.5f, 0.0f}, {0, 24}, {560, 26}));
  ui.image(bar, "Back", UiPlace::fill(), glm::vec4(0.05f, 0.06f, 0.12f, 0.8f)).cornerRadius = 13;
  engine::Image& fill = ui.image(bar, "Bar", UiPlace::fill(2), engine::UiPalette::kCyan);
  fill.fillMethod = engine::ImageFill::Horizontal;
  fill.cornerRadius = 11;
  fill.setFillAmount(0.0f);
  ui.label(bar, "Text", "0%", UiPlace::fill(), 18);
  scene.beginBuild();
  hud.progress = &bar.addComponent<ProgressBar>();
  scene.endBuild();

  engine::Canvas& end = ui.canvas("EndCanvas", 5);
  engine::GameObject& endRoot = end.gameObject();
  engine::Image& panel = ui.panel(endRoot, "GameOver", UiPlace::centered({620, 360}));
  hud.gameOver = &panel.gameObject();
  hud.banner =
      &ui.label(*hud.gameOver, "Banner", "", UiPlace::at({0.5f, 1.0f}, {0, -40}, {580, 70}), 44);
  hud.banner->bold = true;
  hud.statsFinal = &ui.label(*hud.gameOver, "StatsFinal", "",
                             UiPlace::at({0.5f, 0.5f}, {0, -20}, {560, 180}), 28);
  return hud;
}

// The track's configured clip: the level's built-in music, composed on first use.
std::shared_ptr<engine::AudioClip> builtInTrack(engine::Scene& scene, int levelNumber) {
  std::string dataDir;
  if (auto* system = scene.engine().services().get<engine::SystemServices>()) {
    dataDir = system->paths().dataDir;
  }
  if (dataDir.empty()) {
    dataDir = (std::filesystem::temp_directory_path() / "torusonic").string();
  }
  return loadLevelTrackClip(levelNumber, dataDir, scene.log());
}

}  // namespace

std::string levelSceneName(int levelNumber) { return "Level" + std::to_string(levelNumber); }

void buildLevelScene(engine::Scene& scene, int levelNumber, const RunOptions& options) {
  const std::string name = levelSceneName(levelNumber);
  std::string error;
  auto config = loadLevelTunnelConfig(sceneAssetsDir(scene), name, error);
  if (!config) {
    scene.log().error(error + "; " + name + " uses the built-in tunnel");
    config = fallbackTunnelConfig();
  }
  const float r = config->shape.pipeRadius;

  scene.beginBuild();
  TunnelObjects tunnel = buildLevelTunnel(scene, *config);

  // The vehicle sits at the origin; rotater turns it about the tube's axis (+x here).
  auto& vehicle = scene.createObject("Vehicle");
  auto& rotater = scene.createObject("rotater", &vehicle.transform());
  auto& seat = scene.createObject("Seat", &rotater.transform());
  seat.transform().setLocalPosition({0.0f, -(r - kVehicleRideHeight), 0.0f});
  const int vehicleIndex = 0;
  engine::GameObject& model = buildVehicleModel(scene, vehicleIndex, &seat.transform());
  auto& animator = model.addComponent<engine::Animator>();
  animator.addBool("left");
  animator.addBool("right");
  animator.addBool("Die");
  animator.addState("Left", {{"left", true}},
                    {engine::Tween::rotateTo(model.transform(), {-22.0f, 0.0f, 0.0f}, 0.18f)});
  animator.addState("Right", {{"right", true}},
                    {engine::Tween::rotateTo(model.transform(), {22.0f, 0.0f, 0.0f}, 0.18f)});
  animator.addState("Level", {},
                    {engine::Tween::rotateTo(model.transform(), {0.0f, 0.0f, 0.0f}, 0.25f)});

  auto& avatar = vehicle.addComponent<Avatar>();
  auto& player = vehicle.addComponent<Player>();
  player.pipeSystem = tunnel.pipeSystem;
  player.Actuallevel = levelNumber;
  player.model = &model;
  player.m_Animator = &animator;
  player.psl = &buildSideTrail(scene, &seat.transform(), true);
  player.psr = &buildSideTrail(scene, &seat.transform(), false);
  player.cloud = &buildSpeedCloud(scene, &seat.transform());
  player.explosion = buildExplosion(scene, &seat.transform());
  player.explosionFire = buildFireExplosion(scene, &seat.transform());
  player.avatar = &avatar;

  // Music and the loudness follower that measures it.
  auto& track = scene.createObject("Track").addComponent<engine::AudioSource>();
  track.setClip(builtInTrack(scene, levelNumber));
  track.playOnAwake = true;
  auto& analyzer = scene.createObject("AudioAnalizer");
  analyzer.setTag("AudioAnalizer");
  auto& follower = analyzer.addComponent<OutputVolume>();
  follower.audioSource = &track;
  follower.outputType = OutputVolume::OutputType::ObjectScale;  // the speed is its only use here
  player.aso = &track;
  player.OutputVolume = &follower;

  // Camera behind and above the vehicle, following its steps with a slight lag.
  auto& rig = scene.createObject("CameraRig");
  rig.addComponent<CameraFollow>().target = &rotater.transform();
  TubeViewpoint view;
  view.position = {-2.4f, -r * 0.42f, 0.0f};
  view.rotation = engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f}) *
                  engine::angleAxis(5.0f, {1.0f, 0.0f, 0.0f});  // a little down, at the vehicle
  view.fieldOfView = 68.0f;
  buildTubeView(scene, config->palette, view, &rig.transform());

  Hud hud = buildHud(scene);
  avatar.DistanceTravel = hud.distance;
  avatar.Cubos = hud.cubes;
  player.Pb = hud.progress;
  player.canvas = hud.canvas;
  player.gameOver = hud.gameOver;
  player.Banner = hud.banner;
  player.StatsFinal = hud.statsFinal;

  if (options.autoplay) {
    auto& pilot = scene.createObject("Autopilot").addComponent<Autopilot>();
    pilot.player = &player;
  }
  scene.endBuild();
}

void registerLevelScenes(engine::SceneManager& scenes, const RunOptions& options) {
  for (int level = 1; level <= kLevelCount; ++level) {
    scenes.registerScene(levelSceneName(level), [level, options](engine::Scene& scene) {
      buildLevelScene(scene, level, options);
    });
  }
}

}  // namespace content
