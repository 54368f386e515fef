/*
 * Generates the pixels only when the name is still free, so the first definition under a name wins
 * and later ones are ignored.
 */
#include "content/scene_kit/panel_texture.h"

#include "engine/engine.h"
#include "engine/procedural_textures.h"
#include "engine/texture_registry.h"

namespace content {

void registerPanelTexture(engine::Engine& engine, const PanelTextureDef& def) {
  engine::TextureRegistry& textures = engine.textures();
  if (!textures.has(def.name)) {
    textures.add(def.name, engine::makePanelTexture(def.size, def.fill, def.edge, def.edgeWidth));
  }
}

}  // namespace content
