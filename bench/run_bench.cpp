// A run of Level1 steered by the autopilot, simulated headless (no rendering): the frame cost
// over ten minutes of play, segment switches, pickups, hits and their bursts included, reported
// as median, p99 and worst frame, and the worst of the frames in which the vehicle touched
// something. The *_us figures are wall time; the cpu_*_us ones are the thread's own CPU time,
// which other programs on a busy machine do not inflate. Then the same with the ghost of an
// earlier run to race: what the ghost costs a frame (recording the run, placing the ghost along
// the tube, the HUD's gap).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "content/scene_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "platform/system/asset_locator.h"
#include "progression/game_state.h"
#include "tunnel/avatar.h"
#include "tunnel/ghost_file.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel/run_ghost.h"

namespace {

double threadCpuMicros() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

void BM_Level1AutopilotTenMinutes(benchmark::State& state) {
  for (auto _ : state) {
    resetGameState();
    engine::EngineConfig config;
    config.echoLog = false;
    config.seed = 11;
    engine::Engine e(config);
    engine::Paths paths;
    paths.assetsDir = platform::findAssets(platform::currentAssetSearch()).dir;
    e.services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    engine::HeadlessAudioBackend::install(e);
    engine::PhysicsWorld::install(e);
    content::RunOptions options;
    options.autoplay = true;
    content::registerScenes(e.scenes(), options);
    e.scenes().activateNow("Level1");
    e.frame(1.0f / 60.0f);
    auto* player = e.activeScene().findObjectOfType<Player>();
    auto* avatar = e.activeScene().findObjectOfType<Avatar>();
    std::vector<double> touchFrames;
    int touches = 0;

    constexpr int kFrames = 60 * 60 * 10;
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    micros.reserve(kFrames);
    cpuMicros.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
      // The track is about two minutes: loop it so the whole ten minutes are played.
      if (player->setFinish) {
        player->setFinish = false;
        player->finish = false;
        player->dieStart = false;
        player->items = true;
        player->aso->play();
      }
      const double cpu0 = threadCpuMicros();
      const auto t0 = std::chrono::steady_clock::now();
      e.frame(1.0f / 60.0f);
      micros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      cpuMicros.push_back(threadCpuMicros() - cpu0);
      if (avatar->detColisionGood || avatar->detColision || avatar->detColisionRay) {
        touchFrames.push_back(micros.back());
        ++touches;
        avatar->detColisionGood = avatar->detColision = avatar->detColisionRay = false;
      }
    }
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
    state.counters["cpu_median_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["cpu_p99_us"] = cpuMicros[cpuMicros.size() * 99 / 100];
    state.counters["cpu_worst_us"] = cpuMicros.back();
    state.counters["segments"] = player->pipeSystem->NPipes;
    state.counters["touch_frames"] = touches;
    state.counters["cubes"] = avatar->points;
    state.counters["worst_touch_us"] =
        touchFrames.empty() ? 0.0 : *std::max_element(touchFrames.begin(), touchFrames.end());
  }
}
BENCHMARK(BM_Level1AutopilotTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A headless Level1 on the autopilot with its data in dataDir; speedScale slows the run.
struct GhostBenchRun {
  std::unique_ptr<engine::Engine> e;
  Player* player = nullptr;
  RunGhost* ghost = nullptr;

  GhostBenchRun(const std::string& dataDir, float speedScale) {
    resetGameState();
    engine::EngineConfig config;
    config.echoLog = false;
    config.seed = 11;
    e = std::make_unique<engine::Engine>(config);
    engine::Paths paths;
    paths.assetsDir = platform::findAssets(platform::currentAssetSearch()).dir;
    paths.dataDir = dataDir;
    e->services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    engine::HeadlessAudioBackend::install(*e);
    engine::PhysicsWorld::install(*e);
    content::RunOptions options;
    options.autoplay = true;
    content::registerScenes(e->scenes(), options);
    e->scenes().activateNow("Level1");
    player = e->activeScene().findObjectOfType<Player>();
    ghost = e->activeScene().findObjectOfType<RunGhost>();
    player->min_velocity *= speedScale;
    player->max_velocity *= speedScale;
  }
  // Loops the track, as the benchmark above does.
  void loopTrack() {
    if (player->setFinish) {
      player->setFinish = false;
      player->finish = false;
      player->dieStart = false;
      player->items = true;
      player->aso->play();
    }
  }
};

void BM_Level1GhostTenMinutes(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("torusonic-ghost-bench-" + std::to_string(getpid()));
  constexpr int kFrames = 60 * 60 * 10;
  constexpr float kDt = 1.0f / 60.0f;
  for (auto _ : state) {
    std::filesystem::remove_all(dir);
    {
      // The best run, a little faster than the one that races it.
      GhostBenchRun best(dir.string(), 1.0f);
      for (int i = 0; i < kFrames; ++i) {
        best.loopTrack();
        best.e->frame(kDt);
      }
      best.player->saveProgress();
    }
    GhostBenchRun run(dir.string(), 0.97f);
    // The bench gives the ghost its steps, right where the run would, to time them alone.
    run.player->ghost = nullptr;
    run.e->frame(kDt);
    std::vector<double> micros;
    std::vector<double> cpuMicros;
    micros.reserve(kFrames);
    cpuMicros.reserve(kFrames);
    int shown = 0;
    for (int i = 0; i < kFrames; ++i) {
      run.loopTrack();
      run.e->frame(kDt);
      const auto t0 = std::chrono::steady_clock::now();
      const double c0 = threadCpuMicros();
      run.ghost->follow(kDt);
      cpuMicros.push_back(threadCpuMicros() - c0);
      micros.push_back(
          std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      shown += run.ghost->ghost->activeSelf() ? 1 : 0;
    }
    std::sort(micros.begin(), micros.end());
    std::sort(cpuMicros.begin(), cpuMicros.end());
    state.counters["ghost_cpu_median_us"] = cpuMicros[cpuMicros.size() / 2];
    state.counters["ghost_cpu_p99_us"] = cpuMicros[cpuMicros.size() * 99 / 100];
    state.counters["ghost_cpu_worst_us"] = cpuMicros.back();
    state.counters["drawing"] = run.ghost->drawing() ? 1 : 0;
    state.counters["shown_frames"] = shown;
    state.counters["final_gap_m"] = run.ghost->gap();
    state.counters["ghost_median_us"] = micros[micros.size() / 2];
    state.counters["ghost_p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["ghost_worst_us"] = micros.back();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Level1GhostTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
