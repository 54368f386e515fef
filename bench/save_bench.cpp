// Save file: LoadFile and SaveFile of a default file in a temporary folder, with and without
// flushing each write to the disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/log.h"
#include "progression/game_state.h"
#include "progression/save_load.h"

namespace {

// A data folder of its own, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "torusonic-bench-XXXXXX");
    path_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : "";
  }
  ~BenchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

void useFolder(const BenchFolder& folder, engine::Log& log, bool sync) {
  resetGameState();
  log.setEcho(false);
  SaveLoad::useStorage({.dataFolder = folder.path(), .log = &log, .sync = sync});
  SaveLoad::LoadFile();  // creates the default file
}

void BM_LoadFile(benchmark::State& state) {
  BenchFolder folder;
  engine::Log log;
  useFolder(folder, log, false);
  for (auto _ : state) {
    SaveLoad::LoadFile();
    benchmark::DoNotOptimize(SaveLoad::overallCubesQ);
  }
  if (!SaveLoad::lastError().empty()) {
    state.SkipWithError(SaveLoad::lastError().c_str());
  }
  resetGameState();
}
BENCHMARK(BM_LoadFile);

// state.range(0): 1 flushes file and folder before and after the rename.
void BM_SaveFile(benchmark::State& state) {
  BenchFolder folder;
  engine::Log log;
  useFolder(folder, log, state.range(0) != 0);
  for (auto _ : state) {
    ++SaveLoad::overallCubesQ;
    SaveLoad::SaveFile();
  }
  if (!SaveLoad::lastError().empty()) {
    state.SkipWithError(SaveLoad::lastError().c_str());
  }
  resetGameState();
}
BENCHMARK(BM_SaveFile)->ArgName("fsync")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
