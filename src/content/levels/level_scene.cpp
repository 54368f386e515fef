#include "content/levels/level_scene.h"

#include <filesystem>

#include "ads/ads_rewarded.h"
#include "audio/output_volume.h"
#include "audio/track_seed.h"
#include "content/levels/autopilot.h"
#include "content/levels/camera_follow.h"
#include "content/levels/level_files.h"
#include "content/levels/level_track.h"
#include "content/levels/run_pause_keys.h"
#include "content/levels/run_ui.h"
#include "content/levels/stopped_run_grey.h"
#include "content/levels/tutorial_hints.h"
#include "content/scene_kit/graphics_rig.h"
#include "content/scene_kit/reactive_decor.h"
#include "content/tunnel/near_fade.h"
#include "content/tunnel/tube_log.h"
#include "content/tunnel/tube_view.h"
#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_config.h"
#include "content/vehicles/pickup_burst.h"
#include "content/vehicles/vehicle_effects.h"
#include "content/vehicles/vehicle_models.h"
#include "effects/acid_trip.h"
#include "effects/bw_post.h"
#include "engine/animator/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system_services.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "menu/load_scene.h"
#include "progression/ins_vehicle.h"
#include "progression/pref_keys.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel/run_ghost.h"

namespace content {
namespace {

// The vehicle's trigger box, in the seat's frame (x along the tube).
constexpr glm::vec3 kVehicleHull{0.9f, 0.35f, 0.7f};

// The track's configured clip: the level's built-in music, composed on first use. A game with
// no data folder (no home) composes it into memory; one with no data folder set (a tool, a
// test) caches it in the temporary folder.
std::shared_ptr<engine::AudioClip> builtInTrack(engine::Scene& scene, int levelNumber) {
  std::string dataDir;
  bool inMemory = false;
  if (auto* system = scene.engine().services().get<engine::SystemServices>()) {
    dataDir = system->paths().dataDir;
    inMemory = system->paths().dataInMemory;
  }
  if (dataDir.empty() && !inMemory) {
    dataDir = (std::filesystem::temp_directory_path() / "torusonic").string();
  }
  return loadLevelTrackClip(levelNumber, sceneAssetsDir(scene), dataDir, scene.log());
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
  if (options.seedFromTrack) {
    scene.createObject("TrackSeed").addComponent<TrackSeed>().builtInTrack = name;
    // Here, on the loading thread: a song not fingerprinted yet holds the overlay, not a frame.
    TrackSeed::songIdentity(scene);
  }
  TunnelObjects tunnel = buildLevelTunnel(scene, *config);
  addTubeReactiveDecor(scene, *tunnel.generator, config->palette, r);

  // The vehicle sits at the origin; rotater turns it about the tube's axis (+x here).
  auto& vehicle = scene.createObject("Vehicle");
  auto& rotater = scene.createObject("rotater", &vehicle.transform());
  auto& seat = scene.createObject("Seat", &rotater.transform());
  seat.transform().setLocalPosition({0.0f, -(r - kVehicleRideHeight), 0.0f});
  // The holder leans on steering; the garage's chosen vehicle is placed inside it when it is
  // created.
  auto& model = scene.createObject("VehicleHolder", &seat.transform());
  auto& placement = model.addComponent<InsVehicle>();
  for (int v = 0; v < kVehicleCount; ++v) {
    placement.Vehicles.push_back(vehicleTemplate(v));
  }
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

  // On the seat, beside the trigger hull whose touches it handles; it finds the run on the root.
  auto& avatar = seat.addComponent<Avatar>();
  // The vehicle's trigger volume: what it touches of the items decides the run.
  auto& hull = seat.addComponent<engine::BoxCollider>();
  hull.isTrigger = true;
  hull.size = kVehicleHull;
  avatar.ParticleDestruction = &buildPickupBurst(scene, &seat.transform());
  auto& player = vehicle.addComponent<Player>();
  player.pipeSystem = tunnel.pipeSystem;
  player.Actuallevel = levelNumber;
  player.maxDistance = levelExtrasOrDefault(scene, levelNumber).maxDistance;
  player.model = &model;
  player.m_Animator = &animator;
  player.psl = &buildSideTrail(scene, &seat.transform(), true);
  player.psr = &buildSideTrail(scene, &seat.transform(), false);
  player.cloud = &buildSpeedCloud(scene, &seat.transform());
  player.explosion = buildExplosion(scene, &seat.transform());
  player.explosionFire = buildFireExplosion(scene, &seat.transform());
  player.avatar = &avatar;
  player.ls = &vehicle.addComponent<LoadScene>();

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
  addBeatCounter(scene);

  // Camera behind and above the vehicle, following its steps with a slight lag.
  auto& rig = scene.createObject("CameraRig");
  rig.addComponent<CameraFollow>().target = &rotater.transform();
  TubeViewpoint view;
  view.position = {-2.4f, -r * 0.42f, 0.0f};
  view.rotation = engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f}) *
                  engine::angleAxis(5.0f, {1.0f, 0.0f, 0.0f});  // a little down, at the vehicle
  view.fieldOfView = 68.0f;
  engine::Camera& camera = buildTubeView(scene, config->palette, view, &rig.transform());
  camera.gameObject().addComponent<NearFade>().root = &tunnel.world->transform();
  // The player's graphics settings, then the crazy trip's distortion over their picture.
  buildGraphicsRig(scene, camera);
  // The crazy trip's distortion, off until a crazy item is taken.
  auto& trip = camera.gameObject().addComponent<AcidTrip>();
  trip.setEnabled(false);
  avatar.act = &trip;
  // Black and white behind the end panel at a game over or a pause.
  auto& grey = camera.gameObject().addComponent<BWpost>();
  grey.intensity = StoppedRunGrey::kIntensity;
  grey.setEnabled(false);
  auto& stoppedGrey = scene.createObject("StoppedRunGrey").addComponent<StoppedRunGrey>();
  stoppedGrey.player = &player;
  stoppedGrey.filter = &grey;

  const bool spanish = engine::isSpanish(PrefKeys::read(scene.prefs(), PrefKeys::kLanguage));
  const RunUi ui = buildRunUi(scene, spanish);
  wireRunUi(ui, player, avatar);

  // The ghost of the best run on this song: where the rotater would be, its seat as the
  // vehicle's, the model's translucent copy in it.
  auto& ghost = scene.createObject("Ghost");
  auto& ghostSeat = scene.createObject("GhostSeat", &ghost.transform());
  ghostSeat.transform().setLocalPosition(seat.transform().localPosition());
  auto& runGhost = scene.createObject("GhostRun").addComponent<RunGhost>();
  runGhost.player = &player;
  runGhost.vehicle = &placement;
  runGhost.ghost = &ghost;
  runGhost.holder = &ghostSeat.transform();
  runGhost.gapPanel = ui.ghostGapPanel;
  runGhost.GhostGap = ui.ghostGap;
  player.ghost = &runGhost;
  buildTutorial(scene, *ui.canvas, player, avatar, tunnel.pipeSystem);

  // The continue offer's rewarded video, and the keys of the pause and end panels.
  auto& ads = scene.createObject("Ads").addComponent<AdsRewarded>();
  ads.gameId = AdsRewarded::kGameId;
  ads.player = &player;
  player.requestAd = [&ads] { ads.ShowRewardBasedVideo(); };
  auto& keys = scene.createObject("PauseKeys").addComponent<RunPauseKeys>();
  keys.player = &player;
  keys.ads = &ads;
  keys.continueControl = ui.continueButton;

  if (!options.tubeLog.empty()) {
    auto& tubeLog = scene.createObject("TubeLog").addComponent<TubeLog>();
    tubeLog.chain = tunnel.pipeSystem;
    tubeLog.generator = tunnel.generator;
    tubeLog.sink = TubeLog::fileSink(options.tubeLog, scene.log());
  }
  if (options.autoplay) {
    auto& pilot = scene.createObject("Autopilot").addComponent<Autopilot>();
    pilot.player = &player;
    pilot.seekHazardAt = options.autoplayCrashAt;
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
