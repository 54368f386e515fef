#pragma once

#include <functional>
#include <optional>
#include <string>

#include "content/tunnel/tunnel_config.h"
#include "engine/template.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Generator;
class PipeSystem;

namespace content {

// The tunnel objects of a run scene: world -> chain (PipeSystem) -> segments; the generator.
struct TunnelObjects {
  engine::GameObject* world = nullptr;
  PipeSystem* pipeSystem = nullptr;
  Generator* generator = nullptr;
};

// Gives the template for a pool entry's name; nothing for an unknown name.
using TemplateResolver = std::function<std::optional<engine::Template>(const std::string&)>;

// Builds the tunnel of a run into scene (inside one scene build, so every creation hook sees
// its configured fields): the chain's pool is created; nothing is generated yet. The world
// object gets the parent given (nullptr = root). Unknown template names are logged and left
// out of their pool.
TunnelObjects buildTunnel(engine::Scene& scene, const TunnelConfig& config,
                          const engine::Template& segment, const TemplateResolver& templates,
                          engine::GameObject* worldParent = nullptr);

// The callbacks of GenerateEvent for a configuration, bound to generator.
void bindGenerateEvent(Generator& generator, const TunnelConfig& config);

// Builds a level's tunnel with the real item templates, segment template and palette.
TunnelObjects buildLevelTunnel(engine::Scene& scene, const TunnelConfig& config,
                               engine::GameObject* worldParent = nullptr);

// The configuration used when a level's file cannot be used (the run goes on with it).
TunnelConfig fallbackTunnelConfig();

}  // namespace content
