#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/tunnel/tunnel_config.h"
#include "engine/template.h"

namespace engine {
class Engine;
class Material;
class Mesh;
}  // namespace engine

namespace content {

// Names of every item template a level can put in its pools (and of its SpwnEffect), each
// of which get() builds.
const std::vector<std::string>& itemTemplateNames();

// Builds the tunnel's item templates for one tube and palette. Meshes and materials are made
// once here and shared by every copy, so a cube's "_Color" is its template's material colour.
class ItemLibrary {
 public:
  ItemLibrary(float pipeRadius, const TunnelPalette& palette,
              TubePattern pattern = TubePattern::Panels);

  // The template with this name, or nothing for an unknown name.
  std::optional<engine::Template> get(const std::string& name) const;
  // The segment template for this shape (the tube's mesh comes from each Pipe).
  engine::Template segment(const SegmentShape& shape) const;
  // The level's colours, for anything else the run scene builds in the tube.
  const TunnelPalette& palette() const { return palette_; }
  // The tube's material (texture "_MainTex" is the tube panel texture of this palette).
  const std::shared_ptr<engine::Material>& tubeMaterial() const { return tube_; }
  // Name under which the tube texture's pixels are registered with the renderer.
  const std::string& tubeTextureName() const { return tubeTexture_; }
  // Registers the tube texture with the renderer's textures (once per palette; thread-safe).
  void registerTextures(engine::Engine& engine) const;

 private:
  float radius_;
  TunnelPalette palette_;
  TubePattern pattern_;
  std::string tubeTexture_;
  std::string tubeGlowTexture_;
  std::shared_ptr<engine::Material> tube_;
};

// The colour of a level's decorations: its "decor" colour, dimmed where needed so that with its
// glow it stays below the tube's seams.
glm::vec3 decorationColour(const TunnelPalette& palette);

// A bare item for diagnostics: a PipeItem with its rotater child and nothing visible.
engine::Template placeholderItemTemplate(const std::string& name);

}  // namespace content
