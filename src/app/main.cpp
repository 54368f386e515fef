#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/options/command_line.h"
#include "app/paths/game_paths.h"
#include "content/menu/drops_outside_menu.h"
#include "content/neon_palette.h"
#include "content/scene_kit/graphics_cycle.h"
#include "content/scene_registry.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/io/arguments.h"
#include "engine/io/path_join.h"
#include "engine/launch_time.h"
#include "engine/physics/physics_world.h"
#include "engine/system_services.h"
#include "platform/ads/sponsor_ad_service.h"
#include "platform/app/window_app.h"
#include "platform/audio/chromaprint_fingerprinter.h"
#include "platform/audio/sdl_audio.h"
#include "platform/audio/spectral_flux_analysis.h"
#include "platform/input/input_mapper.h"
#include "platform/picker/file_browser_panel.h"
#include "platform/script/window_script.h"
#include "platform/system/asset_locator.h"
#include "platform/system/desktop_system_services.h"
#include "platform/tags/taglib_tag_reader.h"
#include "platform/ui/ui_layer.h"
#include "progression/game_state.h"
#include "progression/pref_keys.h"
#include "progression/save_load.h"
#include "progression/song_records.h"

namespace {

// --track FILE plays that file in the runs of this launch, as a track chosen in the music
// browser would, but leaves the stored choice ("TToUse") as it is.
bool chooseTrack(engine::Engine& engine, const std::string& file) {
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(file, ec);
  if (ec || !std::filesystem::is_regular_file(path, ec)) {
    engine.log().error("--track " + file + ": not a readable file; the runs use their own music");
    return false;
  }
  engine.launch().track = "file:///" + path.string();
  engine.launch().trackName = path.filename().string();
  return true;
}

void activateFirstScene(engine::Engine& engine, const std::string& scene) {
  const std::string first = scene.empty() ? content::kStartScene : scene;
  if (!engine.scenes().activateNow(first)) {
    engine.log().error("falling back to the start scene");
    engine.scenes().activateNow(content::kStartScene);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = app::parseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "torusonic: %s\n%s", error.c_str(), app::usageText().c_str());
    return 2;
  }
  if (cl->help) {
    std::fputs(app::usageText().c_str(), stdout);
    return 0;
  }
  if (cl->version) {
    std::puts("torusonic " TORUSONIC_VERSION);
    return 0;
  }
  if (cl->man) {
    std::fputs(engine::io::manPage(app::manual(), TORUSONIC_VERSION).c_str(), stdout);
    return 0;
  }
  std::optional<platform::InputScript> script;
  if (!cl->script.empty()) {
    script = platform::loadInputScript(cl->script, error);
    if (!script) {
      std::fprintf(stderr, "torusonic: --script %s\n", error.c_str());
      return 2;
    }
  }

  // Shaders, levels and fonts all come from this one folder; a game drawn and played with
  // built-in stand-ins for all of them is no use to anyone.
  const platform::AssetFolder assets = platform::findAssets(platform::currentAssetSearch());
  if (!assets.found()) {
    std::fprintf(stderr, "torusonic: %s\n", assets.error.c_str());
    return 1;
  }
  engine::Paths paths = app::resolvePaths(cl->dataDir);
  paths.assetsDir = assets.dir;
  // Before anything is written: a second game on the same folders must not overwrite them.
  const app::FolderClaim folderClaim = app::claimFolders(paths);
  paths.readOnly = folderClaim.busy;
  // Before this game writes anything of its own, and only in folders no other game is using.
  const engine::io::TempFileSweep tempSweep =
      folderClaim.busy ? engine::io::TempFileSweep{} : app::removeAbandonedTempFiles(paths);
  engine::EngineConfig config;
  config.readOnly = folderClaim.busy;
  config.seed = cl->seed.value_or(static_cast<uint64_t>(std::random_device{}()));
  // An empty folder (no home) keeps its files in memory; "/prefs.json" is never a fallback.
  config.prefsPath =
      paths.configDir.empty() ? "" : engine::io::joinPath(paths.configDir, "prefs.json");
  config.logPath =
      paths.dataDir.empty() ? "" : engine::io::joinPath(paths.dataDir, "torusonic.log");
  engine::Engine engine(config);
  engine.services().set(std::make_unique<engine::LaunchTime>(engine::LaunchTime{processStart}));
  engine.services().setBorrowed(&gameState());
  engine.log().info("assets: " + assets.dir + " (" + assets.rule + ")");
  app::reportPaths(paths, engine);
  app::reportFolderClaim(folderClaim, engine);
  app::reportTempFileSweep(tempSweep, engine);
  engine::PhysicsWorld::install(engine);
  platform::installTagLibReader(engine);
  platform::installSongIdentities(engine, paths);
  // With no music folder the picker opens at the top of the disk, to be looked through.
  platform::installFileBrowserPanel(engine, paths.musicDir.empty() ? "/" : paths.musicDir);
  platform::SponsorAdService::install(engine,
                                      platform::SponsorAdService::parseMode(cl->ads).value_or(
                                          platform::SponsorAdService::Mode::Ready),
                                      static_cast<float>(cl->adSeconds));
  {
    auto records = std::make_unique<SongRecords>(
        paths.dataDir.empty() ? std::string()
                              : engine::io::joinPath(paths.dataDir, SongRecords::kFileName),
        !paths.readOnly, &engine.log(), &engine.notices());
    records->load();
    engine.services().set(std::move(records));
  }
  SaveLoad::useStorage({.dataFolder = paths.dataDir,
                        .log = &engine.log(),
                        .notices = &engine.notices(),
                        .readOnly = paths.readOnly});
  content::RunOptions runOptions;
  runOptions.autoplay = cl->autoplay;
  // A launch seed wins over the seed a run takes from its track.
  runOptions.seedFromTrack = !cl->seed.has_value();
  runOptions.autoplayCrashAt = static_cast<float>(cl->autoplayCrashAt);
  runOptions.tubeLog = cl->tubeLog;
  engine.uiTheme() = content::neonTheme();
  content::registerScenes(engine.scenes(), runOptions);
  const engine::HookHandle dropsOutsideMenu = content::installDropsOutsideTheMenu(engine);
  if (!cl->scene.empty() && !engine.scenes().has(cl->scene)) {
    std::string names;
    for (const std::string& name : engine.scenes().names()) {
      names += "\n  " + name;
    }
    const std::string shown = engine::io::ArgumentReader::shown(cl->scene);
    engine.log().error("--scene: there is no scene \"" + shown + "\"");
    std::fprintf(stderr, "torusonic: --scene: there is no scene \"%s\"; the scenes are:%s\n",
                 shown.c_str(), names.c_str());
    return 2;
  }
  engine::HookHandle timeLimit;
  if (cl->seconds >= 0.0) {
    const double limit = cl->seconds;
    timeLimit = engine.addFrameHook([&engine, limit] {
      if (engine.time().time >= limit) {
        engine.requestQuit();
      }
    });
  }
  if (!cl->track.empty()) {
    chooseTrack(engine, cl->track);
  }

  // The beat detector's spectrum, with or without a window.
  platform::installSpectralFluxAnalysis(engine);
  if (cl->headless) {
    engine.services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    engine::HeadlessAudioBackend::install(engine);
    if (!cl->screenshot.empty()) {
      engine.log().warning("--screenshot needs a window; ignored with --headless");
    }
    if (script) {
      engine.log().warning("--script needs a window; ignored with --headless");
    }
    activateFirstScene(engine, cl->scene);
    for (long frame = 0; !engine.quitRequested() && (cl->frames < 0 || frame < cl->frames);
         ++frame) {
      engine.frame();
    }
    // A quit during a load: what the build stores (the first launch's language) is written too.
    engine.finishLoads();
    engine.flushPrefs();
    return 0;
  }

  platform::WindowApp window(engine.log());
  platform::WindowOptions options;
  options.screenshotPath = cl->screenshot;
  options.width = cl->window.width;
  options.height = cl->window.height;
  options.frameStatsPath = cl->frameStats;
  options.frameLightPath = cl->frameLight;
  // Scripted runs and screenshots compare pictures: a size that follows the load would not.
  const bool comparesPictures = !cl->script.empty() || !cl->screenshot.empty();
  options.renderScale = cl->renderScale.value_or(comparesPictures ? 1.0 : 0.0);
  options.cycleRenderScaleFrames = cl->cycleRenderScale;
  options.assetsDir = paths.assetsDir;
  options.processStart = processStart;
  if (!window.open(options, &error)) {
    engine.log().error("cannot start the game window: " + error);
    std::fprintf(stderr, "torusonic: %s\n(try --headless to run without a window)\n",
                 error.c_str());
    return 1;
  }
  engine.services().set<engine::SystemServices>(
      platform::makeDesktopSystemServices(paths, engine.log()));
  // Opening the sound device (and falling back to the silent driver on a machine without one)
  // takes a tenth of a second or more; the start scene plays nothing, so its first frame does
  // not wait for it. A scene asked for by name may play at once and gets its sound first.
  const bool startsAtTheFront = cl->scene.empty() || cl->scene == content::kStartScene;
  if (startsAtTheFront) {
    window.onFirstFramePresented = [&engine] { platform::installSdlAudio(engine, engine.log()); };
  } else {
    platform::installSdlAudio(engine, engine.log());
  }

  // The UI sees every event first; what it does not use goes on to the game's input. Made after
  // the window, so it goes first: its destructor shuts ImGui down while the GL context lives.
  platform::UiLayer ui;
  if (!ui.init(window.window(), window.glContext(), paths.assetsDir, engine.log())) {
    engine.log().error("the user interface could not start; the game runs without it");
  }
  window.onUiEvent = [&](const SDL_Event& e) { return ui.processEvent(e); };
  window.onDrawUi = [&](engine::Engine& e) { ui.draw(e); };

  platform::InputMapper input;
  window.onBeginInput = [&] { input.beginFrame(engine.input()); };
  window.onInputEvent = [&](const SDL_Event& e) { input.handleEvent(e, engine.input()); };
  window.onEndInput = [&](glm::vec2 size) { input.endFrame(engine.input(), size); };

  // Scripted input goes through the same event queue as real input (E2E tests).
  std::unique_ptr<platform::ScriptRunner> runner;
  if (script) {
    runner = platform::attachScriptRunner(window, ui, engine, std::move(*script));
  }

  // The frame benchmark's turns of graphics settings, each frame labelled with its setting.
  std::optional<content::GraphicsCycle> cycle;
  engine::HookHandle cycleHook;
  if (cl->cycleGraphics > 0) {
    cycle.emplace(cl->cycleGraphics);
    cycleHook = engine.addFrameHook([&engine, &cycle, warned = false]() mutable {
      const auto next = cycle->advance();
      if (next && !content::applyGraphicsSetting(engine.activeScene(), *next) && !warned) {
        warned = true;
        engine.log().warning("--cycle-graphics: the scene has no graphics settings to switch");
      }
    });
    window.frameLabel = [&cycle] { return cycle->label(); };
  }

  // The player's choice of what gives first on a slow machine, taken as it changes.
  window.sharpPictureFirst = [&engine] {
    return PrefKeys::read(engine.prefs(), PrefKeys::kSharpPicture) != 0;
  };

  activateFirstScene(engine, cl->scene);
  window.run(engine, cl->frames);
  // No build may run on while the window, the interface and the sound go.
  engine.finishLoads();
  const int scriptStatus = runner ? runner->finish(engine) : 0;
  engine.flushPrefs();
  return window.screenshotOk() && scriptStatus == 0 ? 0 : 1;
}
