#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/game_paths.h"
#include "content/scene_registry.h"
#include "engine/engine.h"
#include "engine/system_services.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto cl = app::parseCommandLine(args, error);
  if (!cl) {
    std::fprintf(stderr, "torusonic: %s\n%s", error.c_str(), app::usageText());
    return 2;
  }
  if (cl->help) {
    std::fputs(app::usageText(), stdout);
    return 0;
  }

  const engine::Paths paths = app::resolvePaths(cl->dataDir);
  engine::EngineConfig config;
  config.seed = cl->seed.value_or(static_cast<uint64_t>(std::random_device{}()));
  config.prefsPath = paths.configDir + "/prefs.json";
  config.logPath = paths.dataDir + "/torusonic.log";
  engine::Engine engine(config);
  engine.services().set<engine::SystemServices>(
      std::make_unique<engine::HeadlessSystemServices>(paths));

  content::registerScenes(engine.scenes());
  const std::string first = cl->scene.empty() ? content::kStartScene : cl->scene;
  if (!engine.scenes().activateNow(first)) {
    engine.log().error("falling back to the start scene");
    engine.scenes().activateNow(content::kStartScene);
  }

  for (long frame = 0; !engine.quitRequested() && (cl->frames < 0 || frame < cl->frames); ++frame) {
    engine.frame();
  }
  engine.prefs().save();
  return 0;
}
