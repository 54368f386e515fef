// Engine baseline: frame cost of many small components, and of re-parenting a deep chain.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

namespace {

// Two workloads drive whole engine frames with log echo switched off. In the first, each object
// carries two components that write its transform and one that reads its world position, so
// transform changes and reads meet in the same frame. The second takes a chain of transforms apart
// and rebuilds it in each iteration, then runs a frame and reads the last link.
struct Spinner : engine::Component {
  void update() override { transform().rotate({0, 0, 1}, 90.0f * scene().time().deltaTime); }
};

struct Mover : engine::Component {
  float phase = 0.0f;
  void update() override {
    // Time accumulates without a reset, so x keeps growing, by about 1 per 60 frames, and each
    // update writes a new position.
    phase += scene().time().deltaTime;
    transform().setLocalPosition({phase, 0.0f, 0.0f});
  }
};

struct Reader : engine::Component {
  float sum = 0.0f;
  void update() override { sum += transform().position().x; }
};

void BM_UpdateThousandObjectsThreeComponents(benchmark::State& state) {
  engine::EngineConfig config;
  config.echoLog = false;
  engine::Engine e(config);
  auto& scene = e.activeScene();
  scene.beginBuild();
  for (int i = 0; i < 1000; ++i) {
    auto& o = scene.createObject("o");
    o.addComponent<Spinner>();
    o.addComponent<Mover>();
    o.addComponent<Reader>();
  }
  scene.endBuild();
  // The first frame runs outside the timed loop, which keeps its one-off work out of the result.
  e.frame(1.0f / 60.0f);
  for (auto _ : state) {
    e.frame(1.0f / 60.0f);
  }
  // 1,000 objects with three components each, so the rate counts component updates, not frames.
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_UpdateThousandObjectsThreeComponents)->Unit(benchmark::kMicrosecond);

// A 20-deep chain whose links are re-parented (keeping world pose) every frame, the way the
// tunnel re-bases its segments, followed by world-pose reads at the tip.
void BM_ReparentTwentyDeepChain(benchmark::State& state) {
  engine::EngineConfig config;
  config.echoLog = false;
  engine::Engine e(config);
  auto& scene = e.activeScene();
  std::vector<engine::Transform*> links;
  engine::Transform* parent = nullptr;
  for (int i = 0; i < 20; ++i) {
    auto& o = scene.createObject("link", parent);
    o.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    o.transform().setLocalRotation(engine::angleAxis(-7.0f, {0, 0, 1}));
    links.push_back(&o.transform());
    parent = links.back();
  }
  auto& root = scene.createObject("root");
  float sum = 0.0f;
  for (auto _ : state) {
    // Link 0 stays where it is. The other 19 move under root and then back, which makes 38
    // re-parentings per iteration.
    for (size_t i = 1; i < links.size(); ++i) {
      links[i]->setParent(&root.transform(), true);
    }
    for (size_t i = 1; i < links.size(); ++i) {
      links[i]->setParent(links[i - 1], true);
    }
    // The links have left root by now, so this turn does not carry them along; it changes the
    // local poses they need under root in the next iteration.
    root.transform().rotate({0, 0, 1}, 0.5f);
    e.frame(1.0f / 60.0f);
    sum += links.back()->position().x;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ReparentTwentyDeepChain)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
