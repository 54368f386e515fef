// The song's identity: the fingerprint's cost for each minute of audio heard and for the part
// the game hears (the first 30 s of a 5-minute song, WAV and MP3), and how soon a level's first
// frame comes after the song was chosen, with its identity cached and not.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>
#include <system_error>

#include "content/scene_registry.h"
#include "engine/audio/audio_test_util.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/audio/song_identities.h"
#include "engine/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system_services.h"
#include "platform/audio/chromaprint_fingerprinter.h"
#include "platform/system/asset_locator.h"
#include "progression/game_state.h"

namespace {

constexpr int kRate = 44100;

// The benchmark's songs, removed when the program ends.
struct SongFolder {
  std::filesystem::path path = std::filesystem::temp_directory_path() /
                               ("torusonic-song-bench-" + std::to_string(::getpid()));
  ~SongFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A 5-minute stereo song: a melody of quarter-second notes over a bass, in sections that
// alternate loud and quiet.
const std::string& fiveMinuteSong(const std::string& format) {
  static std::map<std::string, std::string> made;
  auto& path = made[format];
  if (!path.empty()) {
    return path;
  }
  static const SongFolder folder;
  const auto& dir = folder.path;
  std::filesystem::create_directories(dir);
  const std::string wav = (dir / "song.wav").string();
  if (!std::filesystem::exists(wav)) {
    const int frames = 300 * kRate;
    std::vector<float> samples(static_cast<size_t>(frames) * 2);
    const int steps[] = {0, 3, 7, 10, 12, 7, 5, 3};
    for (int i = 0; i < frames; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const int step = static_cast<int>(t * 4.0);
      const double lead = 440.0 * std::pow(2.0, steps[step % 8] / 12.0);
      const double bass = 110.0 * std::pow(2.0, steps[(step / 8) % 4] / 12.0);
      const double loud = (static_cast<int>(t / 7.0) % 2 == 0) ? 0.8 : 0.25;
      const double v = loud * (0.5 * std::sin(2.0 * std::numbers::pi * lead * t) +
                               0.4 * std::sin(2.0 * std::numbers::pi * bass * t));
      samples[static_cast<size_t>(i) * 2] = samples[static_cast<size_t>(i) * 2 + 1] =
          static_cast<float>(v);
    }
    audio_test::writeFile(wav, audio_test::wav16(samples, 2, kRate));
  }
  path = wav;
  if (format == "mp3") {
    const std::string mp3 = (dir / "song.mp3").string();
    if (!std::filesystem::exists(mp3) &&
        std::system(("lame --quiet '" + wav + "' '" + mp3 + "'").c_str()) != 0) {
      path.clear();
      return path;
    }
    path = mp3;
  }
  return path;
}

// Fingerprints `seconds` of the 5-minute song; the counter gives the time per minute heard.
void BM_Fingerprint(benchmark::State& state, const std::string& format, double seconds) {
  const std::string& song = fiveMinuteSong(format);
  if (song.empty()) {
    state.SkipWithError("no encoder for the song");
    return;
  }
  platform::ChromaprintFingerprinter fingerprinter(seconds);
  for (auto _ : state) {
    std::string error;
    auto fingerprint = fingerprinter.fingerprint(song, &error);
    if (!fingerprint) {
      state.SkipWithError(error.c_str());
      return;
    }
    benchmark::DoNotOptimize(fingerprint->data());
  }
  // Elapsed time per iteration scaled to one minute of audio heard.
  state.counters["s_per_audio_minute"] = benchmark::Counter(
      seconds / 60.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK_CAPTURE(BM_Fingerprint, wav_first_30s_of_5min, std::string("wav"), 30.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fingerprint, mp3_first_30s_of_5min, std::string("mp3"), 30.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fingerprint, wav_whole_5min, std::string("wav"), 300.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Fingerprint, mp3_whole_5min, std::string("mp3"), 300.0)
    ->Unit(benchmark::kMillisecond);

// From the choice (the level's load asked for) to the level's first frame, as the loading
// overlay lets it in as soon as it is built: the song's identity was worked out before
// (cached) or is worked out during the build (not cached).
void BM_LevelFirstFrameAfterChoice(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const std::string& song = fiveMinuteSong("mp3");
  if (song.empty()) {
    state.SkipWithError("no encoder for the song");
    return;
  }
  double worstMs = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    resetGameState();
    engine::EngineConfig config;
    config.echoLog = false;
    engine::Engine e(config);
    engine::Paths paths;
    paths.assetsDir = platform::findAssets(platform::currentAssetSearch()).dir;
    e.services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    engine::HeadlessAudioBackend::install(e);
    engine::PhysicsWorld::install(e);
    auto identities = std::make_unique<engine::SongIdentities>(
        std::make_unique<platform::ChromaprintFingerprinter>(), "", false, &e.log());
    if (cached) {
      identities->wait(song);
    }
    e.services().set(std::move(identities));
    content::registerScenes(e.scenes(), content::RunOptions{});
    e.prefs().setString("TToUse", "file:///" + song);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    e.scenes().loadSceneAsync("Level2");
    while (e.activeScene().name() != "Level2") {
      e.frame(1.0f / 60.0f);
    }
    e.frame(1.0f / 60.0f);  // the level's first frame
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    worstMs = std::max(worstMs, ms);
    state.PauseTiming();
    e.finishLoads();
    state.ResumeTiming();
  }
  state.counters["worst_ms"] = worstMs;
}
BENCHMARK(BM_LevelFirstFrameAfterChoice)
    ->ArgName("cached")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
