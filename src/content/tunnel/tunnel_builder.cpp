/*
 * Turns a TunnelConfig into scene objects: template names are resolved into the generator's pools,
 * its callbacks are bound, and a PipeSystem is configured to use that generator. buildLevelTunnel
 * supplies the item library as resolver and segment source, while buildTunnel takes both from its
 * caller. A name that cannot be resolved is logged and the build goes on without it.
 */
#include "content/tunnel/tunnel_builder.h"

#include <memory>

#include "content/tunnel/generate_calls.h"
#include "content/tunnel/item_templates.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tunnel/generator.h"
#include "tunnel/pipe_system.h"

namespace content {
namespace {

// Keeps the order and the duplicates of names, so a name listed twice fills two places. A name
// left out moves the later ones down: if the second of three is unknown, the third ends up at
// index 1.
std::vector<engine::Template> resolvePool(engine::Scene& scene, const std::string& poolName,
                                          const std::vector<std::string>& names,
                                          const TemplateResolver& templates) {
  std::vector<engine::Template> out;
  for (const std::string& name : names) {
    if (auto t = templates(name)) {
      out.push_back(std::move(*t));
    } else {
      scene.log().error("tunnel: pool " + poolName + " names unknown item template \"" + name +
                        "\"; left out");
    }
  }
  return out;
}

}  // namespace

// Clearing first makes a repeated call replace the callbacks instead of adding to them. Callbacks
// keep the configuration's order. An unknown operation and a bind that returns an empty function
// end in the same error message.
void bindGenerateEvent(Generator& generator, const TunnelConfig& config) {
  generator.GenerateEvent.clear();
  for (const GenerateCall& call : config.generateEvent) {
    const GenerateCallForm* form = findGenerateCall(call.call);
    if (auto f = form != nullptr ? form->bind(generator, call) : nullptr) {
      generator.GenerateEvent.push_back(std::move(f));
    } else {
      generator.scene().log().error("tunnel: generator callback \"" +
                                    engine::io::toValidUtf8(call.call) +
                                    "\" is unknown or names no pool; left out");
    }
  }
}

TunnelObjects buildTunnel(engine::Scene& scene, const TunnelConfig& config,
                          const engine::Template& segment, const TemplateResolver& templates,
                          engine::GameObject* worldParent) {
  TunnelObjects out;
  scene.beginBuild();
  auto& world =
      scene.createObject("World", worldParent != nullptr ? &worldParent->transform() : nullptr);
  auto& generatorObject = scene.createObject("Generator");
  auto& generator = generatorObject.addComponent<Generator>();
  generator.p1 = resolvePool(scene, "p1", config.p1, templates);
  generator.visuals1 = resolvePool(scene, "visuals1", config.visuals1, templates);
  // An absent optional pool leaves the generator's field untouched, whereas a present but empty
  // list assigns an empty pool.
  if (config.Centered) {
    generator.Centered = resolvePool(scene, "Centered", *config.Centered, templates);
  }
  if (config.singleItems) {
    generator.singleItems = resolvePool(scene, "singleItems", *config.singleItems, templates);
  }
  if (!config.spwnEffect.empty()) {
    if (auto t = templates(config.spwnEffect)) {
      generator.SpwnEffect = std::move(*t);
    } else {
      scene.log().error("tunnel: unknown SpwnEffect template \"" + config.spwnEffect + "\"");
    }
  }
  bindGenerateEvent(generator, config);

  auto& chain = scene.createObject("PipeSystem", &world.transform());
  auto& system = chain.addComponent<PipeSystem>();
  system.pipePrefab = segment;
  system.pipeCount = config.pipeCount;
  system.emptyPipeCount = config.emptyPipeCount;
  system.startClearDistance = config.startClearDistance;
  system.generador = &generator;
  scene.endBuild();

  out.world = &world;
  out.pipeSystem = &system;
  out.generator = &generator;
  return out;
}

TunnelObjects buildLevelTunnel(engine::Scene& scene, const TunnelConfig& config,
                               engine::GameObject* worldParent) {
  // The resolver lambda holds its own share of the library, so the library lives at least as long
  // as the resolver that looks names up in it.
  auto library =
      std::make_shared<ItemLibrary>(config.shape.pipeRadius, config.palette, config.tubePattern);
  library->registerTextures(scene.engine());
  return buildTunnel(
      scene, config, library->segment(config.shape),
      [library](const std::string& name) { return library->get(name); }, worldParent);
}

// Sets just the pools and the effect; the rest keeps TunnelConfig's defaults. "Cube" takes two of
// the four places in p1. The names must be ones the item library knows, because buildTunnel leaves
// out the others.
TunnelConfig fallbackTunnelConfig() {
  TunnelConfig config;
  config.p1 = {"Cube", "Cube", "Spike", "Ray"};
  config.visuals1 = {"Ring", "Struts"};
  config.Centered = std::vector<std::string>{"SideRails"};
  config.singleItems = std::vector<std::string>{"Crazy"};
  config.spwnEffect = "Burst";
  return config;
}

}  // namespace content
