// A long music file on the real mixer (SDL's silent "dummy" driver): how long from asking for the
// track until its first sound is in the source's output read, and the process's peak memory
// while it plays. The track is a generated Ogg file (sox and oggenc), TORUSONIC_BENCH_TRACK_MINUTES
// long (20 by default; 180 for a three-hour track), kept in the temporary folder between runs.
// Run one benchmark per process for a meaningful peak: --benchmark_filter=BM_LongTrackStart.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "platform/audio/sdl_audio.h"

namespace {

int trackMinutes() {
  const char* text = std::getenv("TORUSONIC_BENCH_TRACK_MINUTES");
  const int minutes = text != nullptr ? std::atoi(text) : 20;
  return minutes > 0 ? minutes : 20;
}

// A tone whose loudness swells and falls, so the file is not all one repeated packet.
std::string longOgg(int minutes) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("torusonic-bench-" + std::to_string(minutes) + "min.ogg");
  if (std::filesystem::exists(path)) {
    return path.string();
  }
  const std::string partial = path.string() + ".part";
  const std::string command =
      "sox -n -r 44100 -c 2 -b 16 -t wav - synth " + std::to_string(minutes * 60) +
      " sine 220 tremolo 0.5 90 2>/dev/null | oggenc -Q -q 0 - -o '" + partial + "'";
  if (std::system(command.c_str()) != 0) {
    return {};
  }
  std::filesystem::rename(partial, path);
  return path.string();
}

double peakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_LongTrackStart(benchmark::State& state) {
  const std::string path = longOgg(trackMinutes());
  if (path.empty()) {
    state.SkipWithError("sox or oggenc missing");
    return;
  }
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    platform::installSdlAudio(e, e.log());
    auto& scene = e.activeScene();
    scene.beginBuild();
    auto& source = scene.createObject("music").addComponent<engine::AudioSource>();
    scene.endBuild();

    const auto begin = std::chrono::steady_clock::now();
    auto* backend = e.services().get<engine::AudioBackend>();
    source.setClip(engine::AudioClip::fromFile(*backend, path));
    source.play();
    std::vector<float> read(256);
    bool heard = false;
    const auto deadline = begin + std::chrono::minutes(5);
    while (!heard && std::chrono::steady_clock::now() < deadline) {
      e.frame(1.0f / 60.0f);
      source.getOutputData(read.data(), 256, 0);
      for (float x : read) {
        heard = heard || x != 0.0f;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const std::chrono::duration<double> start = std::chrono::steady_clock::now() - begin;
    // Play on a little, then seek far in: a streamed track must not grow while it plays.
    for (int i = 0; i < 60; ++i) {
      e.frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    source.setTime(source.clip()->length() * 0.9f);
    for (int i = 0; i < 60; ++i) {
      e.frame(1.0f / 60.0f);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    state.counters["start_s"] = heard ? start.count() : -1.0;
    state.counters["track_min"] = source.clip()->length() / 60.0;
    state.counters["position_s"] = source.time();
  }
  state.counters["peak_rss_MB"] = peakRssMegabytes();
}
BENCHMARK(BM_LongTrackStart)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
