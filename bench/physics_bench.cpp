// Physics step cost with a run's worth of items on a turning tunnel, and ray casts by layer.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene.h"

namespace {

// Sets up a scene with its physics world for both benchmarks. All items hang under one parent, so
// a single rotation of chain moves every item collider. The stepping benchmark turns the chain
// before each step, while the ray benchmark steps once and then casts into a scene that stays
// still.
struct Tunnel {
  engine::Engine engine{[] {
    engine::EngineConfig config;
    config.echoLog = false;
    return config;
  }()};
  // Members initialise in declaration order, so engine must stay above world, whose initialiser
  // uses it.
  engine::PhysicsWorld& world = engine::PhysicsWorld::install(engine);
  engine::GameObject* chain = nullptr;

  // items colliders (boxes and spheres) around a ring path, and one vehicle trigger.
  explicit Tunnel(int items) {
    engine::Scene& scene = engine.activeScene();
    chain = &scene.createObject("chain");
    for (int i = 0; i < items; ++i) {
      engine::GameObject& o = scene.createObject("item", &chain->transform());
      // Steps of 0.37 radians put about 17 items on one turn of the radius-10 ring, while z cycles
      // from 0 to 4.5.
      const float a = static_cast<float>(i) * 0.37f;
      o.transform().setLocalPosition({10.0f * std::cos(a), 10.0f * std::sin(a), (i % 10) * 0.5f});
      // Even items are boxes on layer 8 and odd ones spheres on layer 9, so the ray benchmark's
      // mask selects 150 of its 300 items.
      o.setLayer(i % 2 == 0 ? 8 : 9);
      if (i % 2 == 0) {
        o.addComponent<engine::BoxCollider>().size = glm::vec3(0.6f);
      } else {
        o.addComponent<engine::SphereCollider>().radius = 0.3f;
      }
    }
    // The vehicle is not a child of chain, so it stays put on the ring while the items turn.
    engine::GameObject& vehicle = scene.createObject("vehicle");
    vehicle.transform().setLocalPosition({10.0f, 0.0f, 0.0f});
    auto& trigger = vehicle.addComponent<engine::SphereCollider>();
    trigger.isTrigger = true;
  }
};

void BM_StepTurningTunnel(benchmark::State& state) {
  Tunnel t(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    t.chain->transform().rotate({0, 0, 1}, 1.0f);
    t.world.step(engine::Time::kFixedDelta);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StepTurningTunnel)->Arg(100)->Arg(300)->Arg(1000);

void BM_RaycastLayerMask(benchmark::State& state) {
  Tunnel t(300);
  t.world.step(engine::Time::kFixedDelta);
  float sum = 0.0f;
  for (auto _ : state) {
    if (auto hit = t.world.raycast({0, 0, 0}, {1, 0.1f, 0}, 50.0f, engine::layerBit(9))) {
      sum += hit->distance;
    }
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_RaycastLayerMask);

}  // namespace

BENCHMARK_MAIN();
