// Built-in music: rendering one whole level track (the budget is 2 s on one core).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "content/music/music_synth.h"

namespace {

void BM_RenderLevelTrack(benchmark::State& state) {
  const int level = static_cast<int>(state.range(0));
  const content::TrackSettings track = content::defaultTrackSettings(level);
  for (auto _ : state) {
    // Each iteration renders into a fresh buffer; the two calls after it keep the compiler from
    // dropping work whose result is not read.
    std::vector<float> pcm = content::renderTrack(track, 44100);
    benchmark::DoNotOptimize(pcm.data());
    benchmark::ClobberMemory();
  }
  state.counters["audio_s"] = track.seconds;
  // kIsRate divides by the measured time: a 60 s track rendered 4 times in 8 s would give 240 / 8
  // = 30.
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(track.seconds) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderLevelTrack)->DenseRange(1, 5)->Unit(benchmark::kMillisecond);

void BM_WriteTrackWav(benchmark::State& state) {
  // Rendered once outside the loop, so only the writing is timed.
  const std::vector<float> pcm = content::renderTrack(content::defaultTrackSettings(1), 44100);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "torusonic-synth-bench.wav";
  const std::string path = file.string();
  for (auto _ : state) {
    std::string error;
    if (!content::writeWav16(path, pcm, 44100, &error)) state.SkipWithError(error.c_str());
  }
  // This overload of remove reports through the error code, so a failed clean-up does not throw.
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}
BENCHMARK(BM_WriteTrackWav)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
