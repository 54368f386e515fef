#pragma once

#include <glm/glm.hpp>

namespace engine {
class Engine;
}

namespace content {

// A square panel texture (a fill framed by a soft edge), registered under a name for materials.
struct PanelTextureDef {
  const char* name = "";
  int size = 64;  // pixels
  glm::vec4 fill{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 edge{1.0f};
  float edgeWidth = 0.1f;  // fraction of the size, 0..0.5
};

// Registers the texture with the engine's textures unless one of that name is there already.
void registerPanelTexture(engine::Engine& engine, const PanelTextureDef& def);

}  // namespace content
