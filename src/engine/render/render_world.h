#pragma once

#include <vector>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_settings.h"

namespace engine {

class Engine;

// What the renderer draws this frame, gathered from the active scene and the kept objects.
// Pointers are valid until the frame's objects change (gather again every frame).
struct RenderWorld {
  std::vector<Camera*> cameras;          // active and enabled, ascending depth (ties: scene order)
  std::vector<MeshRenderer*> renderers;  // active, enabled, visible, with a mesh, not faded out
  std::vector<ParticleSystem*> particleSystems;  // active, enabled, with live particles
  std::vector<Light*> lights;                    // active and enabled
  const RenderSettings* settings = nullptr;      // nullptr: defaults

  // Whether a camera draws objects of this layer (0..31; others are never drawn).
  static bool layerVisible(const Camera& camera, int layer);
};

RenderWorld gatherRenderWorld(Engine& engine);

}  // namespace engine
