// The shared file and JSON layer: the tunnel dump streamed into a sink that only counts bytes
// (time per step and the process's peak memory, which must not grow with the steps), and the
// atomic file writer with and without its flushes to disk.
// Run one dump benchmark per process for a meaningful peak:
//   io_bench --benchmark_filter='BM_TunnelDumpStreamed/100000'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "content/levels/level_files.h"
#include "content/tunnel/tunnel_dump.h"
#include "content/tunnel/tunnel_plan.h"
#include "engine/io/file_io.h"
#include "engine/io/json_writer.h"
#include "platform/system/asset_locator.h"

namespace {

double peakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_TunnelDumpStreamed(benchmark::State& state) {
  std::string error;
  const platform::AssetFolder assets = platform::findAssets(platform::currentAssetSearch());
  auto config = content::loadLevelTunnelConfig(assets.dir, "Level1", error);
  if (!config) {
    state.SkipWithError(error.c_str());
    return;
  }
  content::TunnelPlan plan;
  plan.config = *config;
  plan.steps = static_cast<int>(state.range(0));
  plan.mesh = state.range(1) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    engine::io::JsonWriter out([&bytes](std::string_view chunk) {
      bytes += chunk.size();
      return true;
    });
    if (!content::writeTunnelDump(plan, out, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(plan.steps) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  state.counters["MB written"] = static_cast<double>(bytes) / 1e6;
  state.counters["peak RSS MB"] = peakRssMegabytes();
}
BENCHMARK(BM_TunnelDumpStreamed)
    ->Args({1000, 0})
    ->Args({100000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_WriteFileAtomically(benchmark::State& state) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "torusonic-bench-atomic.json").string();
  const std::string bytes(static_cast<size_t>(state.range(0)), 'x');
  engine::io::WriteOptions options;
  options.sync = state.range(1) != 0;
  for (auto _ : state) {
    if (!engine::io::writeFileAtomically(path, bytes, options)) {
      state.SkipWithError("write failed");
      return;
    }
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WriteFileAtomically)->Args({4096, 1})->Args({4096, 0})->Args({1 << 20, 0});

}  // namespace

BENCHMARK_MAIN();
