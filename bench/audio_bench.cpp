// Audio: the loudness follower's per-frame read (256 samples of one source, sum of squares),
// and the headless mixer's cost per engine frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace {

// Each benchmark builds its own engine, installs the headless backend before creating looping tone
// sources, and then times one kind of call. The two read benchmarks run a single engine frame
// first and none inside the loop, so they repeat a 256-sample read without advancing the engine.
// The mixing benchmark runs no frame and drives the backend directly.
constexpr int kRate = 44100;

std::shared_ptr<engine::AudioClip> toneClip(float seconds) {
  const int frames = static_cast<int>(seconds * kRate);
  // Samples are interleaved stereo: frame i fills slots 2i and 2i + 1 with the same value. Ten
  // seconds gives 441,000 frames and so 882,000 floats.
  std::vector<float> samples(static_cast<size_t>(frames) * 2);
  for (int i = 0; i < frames; ++i) {
    const float v = 0.4f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / kRate);
    samples[static_cast<size_t>(i) * 2] = v;
    samples[static_cast<size_t>(i) * 2 + 1] = v;
  }
  return engine::AudioClip::fromPcm("tone", 2, kRate, std::move(samples));
}

engine::EngineConfig quietConfig() {
  engine::EngineConfig config;
  config.echoLog = false;
  return config;
}

// Adds one more object to the active scene per call, so repeated calls stack up sources. The
// reference points into the scene of e and must not outlive that engine.
engine::AudioSource& playingSource(engine::Engine& e, float seconds) {
  auto& scene = e.activeScene();
  scene.beginBuild();
  auto& source = scene.createObject("music").addComponent<engine::AudioSource>();
  source.setClip(toneClip(seconds));
  source.setLoop(true);
  scene.endBuild();
  source.play();
  return source;
}

void BM_SourceRms256(benchmark::State& state) {
  engine::Engine e(quietConfig());
  engine::HeadlessAudioBackend::install(e);
  auto& source = playingSource(e, 10.0f);
  e.frame(1.0f / 60.0f);
  std::vector<float> buffer(256);
  for (auto _ : state) {
    source.getOutputData(buffer.data(), 256, 0);
    float sum = 0.0f;
    for (float x : buffer) {
      sum += x * x;
    }
    benchmark::DoNotOptimize(std::sqrt(sum / 256.0f));
  }
}
BENCHMARK(BM_SourceRms256);

void BM_MixRms256(benchmark::State& state) {
  engine::Engine e(quietConfig());
  engine::HeadlessAudioBackend::install(e);
  playingSource(e, 10.0f);
  e.frame(1.0f / 60.0f);
  std::vector<float> buffer(256);
  for (auto _ : state) {
    engine::AudioListener::getOutputData(e, buffer.data(), 256, 0);
    float sum = 0.0f;
    for (float x : buffer) {
      sum += x * x;
    }
    benchmark::DoNotOptimize(std::sqrt(sum / 256.0f));
  }
}
BENCHMARK(BM_MixRms256);

// One 1/60 s frame of mixing for a number of playing sources.
void BM_HeadlessMixFrame(benchmark::State& state) {
  engine::Engine e(quietConfig());
  auto& audio = engine::HeadlessAudioBackend::install(e);
  for (int i = 0; i < state.range(0); ++i) {
    playingSource(e, 2.0f);
  }
  for (auto _ : state) {
    // 44100 / 60 is exactly 735 sample frames. A two-second clip holds 88,200, so it runs out
    // after 120 calls, and looping keeps the sources busy after that.
    audio.mix(kRate / 60);
  }
}
BENCHMARK(BM_HeadlessMixFrame)->Arg(1)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
