#include "engine/render/render_world.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

bool RenderWorld::layerVisible(const Camera& camera, int layer) {
  return layer >= 0 && layer < 32 &&
         (camera.cullingMask & (1u << static_cast<unsigned>(layer))) != 0;
}

RenderWorld gatherRenderWorld(Engine& engine) {
  RenderWorld world;
  Scene* scenes[] = {&engine.activeScene(), &engine.persistentScene()};
  for (Scene* scene : scenes) {
    for (const auto& object : scene->objects()) {
      if (object->pendingDestroy() || !object->activeInHierarchy()) {
        continue;
      }
      for (const auto& c : object->components()) {
        if (!c->isActiveAndEnabled()) {
          continue;
        }
        if (auto* cam = dynamic_cast<Camera*>(c.get())) {
          world.cameras.push_back(cam);
        } else if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
          if (r->visible && r->mesh && !(r->opacity <= 0.0f)) {
            world.renderers.push_back(r);
          }
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
          if (p->particleCount() > 0) {
            world.particleSystems.push_back(p);
          }
        } else if (auto* l = dynamic_cast<Light*>(c.get())) {
          world.lights.push_back(l);
        } else if (auto* s = dynamic_cast<RenderSettings*>(c.get())) {
          if (world.settings == nullptr) {
            world.settings = s;
          }
        }
      }
    }
  }
  std::stable_sort(world.cameras.begin(), world.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return world;
}

}  // namespace engine
