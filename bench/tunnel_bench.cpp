// Tunnel cost: one segment set-up with items (Level1's values, and a long P = 10, C = 40
// segment), and whether the per-step cost stays flat over 10,000 consecutive steps.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "content/levels/level_files.h"
#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_config.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "platform/system/asset_locator.h"
#include "progression/game_state.h"
#include "tunnel/pipe_system.h"

namespace {

content::TunnelConfig levelConfig() {
  std::string error;
  const platform::AssetFolder assets = platform::findAssets(platform::currentAssetSearch());
  auto config = content::loadLevelTunnelConfig(assets.dir, "Level1", error);
  return config ? *config : content::fallbackTunnelConfig();
}

content::TunnelConfig longSegments() {
  content::TunnelConfig config = levelConfig();
  config.shape.pipeSegmentCount = 10;
  config.shape.minCurveSegmentCount = config.shape.maxCurveSegmentCount = 40;
  return config;
}

struct Run {
  explicit Run(const content::TunnelConfig& config) : engine(makeConfig()) {
    resetGameState();
    tunnel = content::buildLevelTunnel(engine.activeScene(), config);
    engine.frame();
    tunnel.pipeSystem->SetupFirstPipe();
  }
  static engine::EngineConfig makeConfig() {
    engine::EngineConfig c;
    c.echoLog = false;
    c.seed = 42;
    return c;
  }
  // One step as a run takes it: the end of the previous frame (its destructions), then the
  // next segment with items.
  void step() {
    engine.frame();
    tunnel.pipeSystem->SetupNextPipe(true);
  }
  engine::Engine engine;
  content::TunnelObjects tunnel;
};

void setupNextPipe(benchmark::State& state, const content::TunnelConfig& config) {
  Run run(config);
  for (auto _ : state) {
    state.PauseTiming();
    run.engine.frame();
    state.ResumeTiming();
    benchmark::DoNotOptimize(run.tunnel.pipeSystem->SetupNextPipe(true));
  }
  state.counters["objects"] = static_cast<double>(run.engine.activeScene().objectCount());
}

void BM_SetupNextPipeLevel1(benchmark::State& state) { setupNextPipe(state, levelConfig()); }
BENCHMARK(BM_SetupNextPipeLevel1)->Unit(benchmark::kMicrosecond);

void BM_SetupNextPipeP10C40(benchmark::State& state) { setupNextPipe(state, longSegments()); }
BENCHMARK(BM_SetupNextPipeP10C40)->Unit(benchmark::kMicrosecond);

// 10,000 steps (frame + set-up) per iteration; the counters compare the mean step of the first
// and of the last thousand steps, which should match if nothing piles up.
void BM_TenThousandSteps(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  double firstUs = 0.0;
  double lastUs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    Run run(levelConfig());
    state.ResumeTiming();
    for (int i = 0; i < 10000; ++i) {
      const auto t0 = Clock::now();
      run.step();
      const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
      if (i < 1000) {
        firstUs += us;
      } else if (i >= 9000) {
        lastUs += us;
      }
    }
  }
  const double runs = static_cast<double>(state.iterations()) * 1000.0;
  state.counters["first1000_us_per_step"] = firstUs / runs;
  state.counters["last1000_us_per_step"] = lastUs / runs;
}
BENCHMARK(BM_TenThousandSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
