/*
 * Gathers what one frame draws, in two steps. A per-thread cache holds the drawable, light and
 * settings components found on active objects, and is rebuilt when the engine, either scene or the
 * structure epoch differs. The gathering step then filters that list by state such as enabled
 * flags, opacity and particle count. Whatever can change without a new epoch has to be tested in
 * the second step, since the cache would not notice it.
 */
#include "engine/render/render_world.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

bool RenderWorld::layerVisible(const Camera& camera, int layer) {
  // The range test comes first because shifting a 32-bit value by a count outside 0..31 is
  // undefined. Layer 3 tests mask bit 8.
  return layer >= 0 && layer < 32 &&
         (camera.cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

namespace {

// The components of the scenes that drawing looks at, in scene order, found again only when an
// object tree changed: a menu with thousands of UI rows pays for its few cameras and meshes.
struct DrawnComponents {
  const Engine* engine = nullptr;
  const Scene* active = nullptr;
  const Scene* kept = nullptr;
  uint64_t epoch = 0;
  std::vector<Component*> found;
};

const std::vector<Component*>& drawnComponents(Engine& engine) {
  thread_local DrawnComponents cache;
  Scene* scenes[] = {&engine.activeScene(), &engine.persistentScene()};
  const uint64_t epoch = GameObject::structureEpoch();
  if (cache.engine == &engine && cache.active == scenes[0] && cache.kept == scenes[1] &&
      cache.epoch == epoch) {
    return cache.found;
  }
  // Replacing the whole entry also empties the old list, whose pointers may belong to freed
  // components.
  cache = DrawnComponents{&engine, scenes[0], scenes[1], epoch, {}};
  for (Scene* scene : scenes) {
    for (const auto& object : scene->objects()) {
      if (object->pendingDestroy() || !object->activeInHierarchy()) {
        continue;
      }
      for (const auto& c : object->components()) {
        Component* p = c.get();
        if (dynamic_cast<Camera*>(p) != nullptr || dynamic_cast<MeshRenderer*>(p) != nullptr ||
            dynamic_cast<ParticleSystem*>(p) != nullptr || dynamic_cast<Light*>(p) != nullptr ||
            dynamic_cast<RenderSettings*>(p) != nullptr) {
          cache.found.push_back(p);
        }
      }
    }
  }
  return cache.found;
}

}  // namespace

RenderWorld gatherRenderWorld(Engine& engine) {
  RenderWorld world;
  for (Component* c : drawnComponents(engine)) {
    if (!c->isActiveAndEnabled()) {
      continue;
    }
    if (auto* cam = dynamic_cast<Camera*>(c)) {
      world.cameras.push_back(cam);
    } else if (auto* r = dynamic_cast<MeshRenderer*>(c)) {
      // The negated comparison lets a NaN opacity through: NaN <= 0 is false, so the mesh is still
      // drawn.
      if (r->visible && r->mesh && !(r->opacity <= 0.0f)) {
        world.renderers.push_back(r);
      }
    } else if (auto* p = dynamic_cast<ParticleSystem*>(c)) {
      if (p->particleCount() > 0) {
        world.particleSystems.push_back(p);
      }
    } else if (auto* l = dynamic_cast<Light*>(c)) {
      world.lights.push_back(l);
    } else if (auto* s = dynamic_cast<RenderSettings*>(c)) {
      // The first enabled settings component wins; later ones are ignored.
      if (world.settings == nullptr) {
        world.settings = s;
      }
    }
  }
  std::stable_sort(world.cameras.begin(), world.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return world;
}

}  // namespace engine
