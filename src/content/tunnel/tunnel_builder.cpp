#include "content/tunnel/tunnel_builder.h"

#include <memory>

#include "content/tunnel/item_templates.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tunnel/generator.h"
#include "tunnel/pipe_system.h"

namespace content {
namespace {

using Pool = std::vector<engine::Template> Generator::*;

Pool poolMember(const std::string& name) {
  if (name == "p1") return &Generator::p1;
  if (name == "visuals1") return &Generator::visuals1;
  if (name == "Centered") return &Generator::Centered;
  if (name == "singleItems") return &Generator::singleItems;
  return nullptr;
}

std::function<void()> bindCall(Generator* g, const GenerateCall& call) {
  const Pool items = poolMember(call.items);
  const Pool itemPool = poolMember(call.item.pool);
  const auto index = static_cast<size_t>(call.item.index < 0 ? 0 : call.item.index);
  // A single template is looked up at call time, so a pool edited later cannot leave a
  // dangling reference; an index past the pool's end places nothing.
  auto single = [g, itemPool, index](auto&& f) {
    if (itemPool != nullptr && index < (g->*itemPool).size()) {
      f((g->*itemPool)[index]);
    }
  };
  const std::string& c = call.call;
  const int nn = call.nn;
  const int ii = call.ii;
  if (c == "genLevelRandom") return [g] { g->genLevelRandom(); };
  if (c == "spawnEffect") return [g] { g->spawnEffect(g->SpwnEffect); };
  if (items != nullptr) {
    if (c == "generateRandom") return [g, items] { g->generateRandom(g->*items); };
    if (c == "generateDoubles") return [g, items] { g->generateDoubles(g->*items); };
    if (c == "generateSingle") return [g, items] { g->generateSingle(g->*items); };
    if (c == "spawnVisualRandom") return [g, items] { g->spawnVisualRandom(g->*items); };
    if (c == "spawnVisual") return [g, items] { g->spawnVisual(g->*items); };
    if (c == "spawnVisualCenteredRandom") {
      return [g, items] { g->spawnVisualCenteredRandom(g->*items); };
    }
    if (c == "spawnVisualCentered") return [g, items] { g->spawnVisualCentered(g->*items); };
    if (c == "generateWall") return [g, items, nn] { g->generateWall(g->*items, nn); };
    if (c == "generateWallOrdenado") {
      return [g, items, nn] { g->generateWallOrdenado(g->*items, nn); };
    }
    if (c == "generateSpiral") return [g, items, ii] { g->generateSpiral(g->*items, ii); };
  }
  if (c == "generateSingleSinle") {
    return [single, g] { single([g](const engine::Template& t) { g->generateSingleSinle(t); }); };
  }
  if (c == "generateSpiralSingle") {
    return [single, g, ii] {
      single([g, ii](const engine::Template& t) { g->generateSpiralSingle(t, ii); });
    };
  }
  return nullptr;
}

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

void bindGenerateEvent(Generator& generator, const TunnelConfig& config) {
  generator.GenerateEvent.clear();
  for (const GenerateCall& call : config.generateEvent) {
    if (auto f = bindCall(&generator, call)) {
      generator.GenerateEvent.push_back(std::move(f));
    } else {
      generator.scene().log().error("tunnel: unknown generator callback \"" + call.call +
                                    "\"; left out");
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
  system.generador = &generator;
  scene.endBuild();

  out.world = &world;
  out.pipeSystem = &system;
  out.generator = &generator;
  return out;
}

TunnelObjects buildLevelTunnel(engine::Scene& scene, const TunnelConfig& config,
                               engine::GameObject* worldParent) {
  auto library = std::make_shared<ItemLibrary>(config.shape.pipeRadius, config.palette);
  library->registerTextures(scene.engine());
  return buildTunnel(
      scene, config, library->segment(config.shape),
      [library](const std::string& name) { return library->get(name); }, worldParent);
}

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
