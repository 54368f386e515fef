// Renderer CPU costs: particle simulation, gathering what to draw, and the bloom chain's calls.
#include <benchmark/benchmark.h>

#include "engine/engine.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/recording_render_targets.h"
#include "engine/render/render_world.h"
#include "engine/scene.h"

namespace {

// Each benchmark here builds a small scene on a quiet engine and calls one rendering step
// directly, without running engine frames. Setup stays outside the timed loops: the particle
// system is brought to a steady count first, and the gathering and bloom scenes are built once and
// reused. Results pass through DoNotOptimize so that the compiler cannot drop the work.
engine::EngineConfig quietConfig() {
  engine::EngineConfig config;
  config.echoLog = false;
  return config;
}

// One system holding about state.range(0) live particles, stepped at 60 frames per second.
void BM_ParticleSimulate(benchmark::State& state) {
  engine::Engine engine(quietConfig());
  engine::Scene& scene = engine.activeScene();
  scene.beginBuild();
  auto& ps = scene.createObject("fx").addComponent<engine::ParticleSystem>();
  ps.maxParticles = static_cast<int>(state.range(0));
  // With a lifetime of one second, emitting N particles per second settles at about N alive. For
  // 1,000 that is roughly 17 births per step, and maxParticles caps the count at the same N.
  ps.rateOverTime = static_cast<float>(state.range(0));
  ps.startLifetime = {1.0f, 1.0f};
  ps.gravityModifier = 0.5f;
  ps.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(0.0f)}};
  scene.endBuild();
  // 90 steps cover 1.5 seconds, longer than one lifetime, so particles already die as new ones
  // appear when timing starts.
  for (int i = 0; i < 90; ++i) {
    ps.simulate(1.0f / 60.0f, engine.cosmeticRandom());
  }
  for (auto _ : state) {
    ps.simulate(1.0f / 60.0f, engine.cosmeticRandom());
    benchmark::DoNotOptimize(ps.particles().data());
  }
  state.counters["particles"] = ps.particleCount();
}
BENCHMARK(BM_ParticleSimulate)->Arg(100)->Arg(1000)->Arg(10000);

// A tunnel-sized scene: 200 renderers under one camera.
void BM_GatherRenderWorld(benchmark::State& state) {
  engine::Engine engine(quietConfig());
  engine::Scene& scene = engine.activeScene();
  scene.createObject("cam").addComponent<engine::Camera>();
  // All 200 renderers share this one mesh, so the scene varies in objects and not in geometry.
  auto mesh = std::make_shared<engine::Mesh>();
  for (int i = 0; i < 200; ++i) {
    scene.createObject("item").addComponent<engine::MeshRenderer>().mesh = mesh;
  }
  for (auto _ : state) {
    // A new world is made and destroyed in each iteration, so its allocations count towards the
    // time.
    engine::RenderWorld world = engine::gatherRenderWorld(engine);
    benchmark::DoNotOptimize(world.renderers.data());
  }
}
BENCHMARK(BM_GatherRenderWorld);

void BM_BloomChainCalls(benchmark::State& state) {
  engine::Engine engine(quietConfig());
  auto& bloom = engine.activeScene().createObject("cam").addComponent<engine::BloomEffect>();
  engine::RecordingRenderTargets targets(1280, 720);
  const engine::RenderTexture source = targets.getTemporary(1280, 720);
  for (auto _ : state) {
    // Emptied before each pass, so the list holds the operations of one render and does not grow
    // with the iteration count.
    targets.ops.clear();
    bloom.render(source, targets.screen(), targets);
    benchmark::DoNotOptimize(targets.ops.data());
  }
}
BENCHMARK(BM_BloomChainCalls);

}  // namespace
BENCHMARK_MAIN();
