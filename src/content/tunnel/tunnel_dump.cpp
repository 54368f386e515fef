#include "content/tunnel/tunnel_dump.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <memory>

#include "content/game_statics.h"
#include "content/tunnel/item_templates.h"
#include "content/tunnel/json_value.h"
#include "content/tunnel/json_writer.h"
#include "content/tunnel/tunnel_builder.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture_registry.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system_services.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/pipe_system.h"
#include "tunnel/tunnel_recorder.h"

namespace content {
namespace {

constexpr int kMaxSteps = 10000000;
constexpr int kMaxRuns = 10000;
constexpr float kFrame = 1.0f / 60.0f;  // one frame between set-ups, as in a run

// ---- Plan --------------------------------------------------------------------------------

bool readCount(const JsonValue& doc, const char* key, int lo, int hi, int& out,
               std::string& error) {
  const JsonValue* v = doc.find(key);
  if (v == nullptr) {
    return true;
  }
  if (!v->isInteger() || v->asInteger() < lo || v->asInteger() > hi) {
    error = std::string(key) + ": must be a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) +
            (v->isNumber() ? "" : std::string(", not ") + JsonValue::typeName(v->type()));
    return false;
  }
  out = static_cast<int>(v->asInteger());
  return true;
}

bool readFlag(const JsonValue& doc, const char* key, bool& out, std::string& error) {
  const JsonValue* v = doc.find(key);
  if (v == nullptr) {
    return true;
  }
  if (!v->isBool()) {
    error = std::string(key) + ": must be true or false, not " + JsonValue::typeName(v->type());
    return false;
  }
  out = v->asBool();
  return true;
}

// ---- Recording ---------------------------------------------------------------------------

struct Draw {
  bool isInt = false;
  double lo = 0.0;
  double hi = 0.0;
  double value = 0.0;
  int64_t seq = 0;
};

struct Placed {
  std::string pool;
  int index = 0;
  std::string by;
  bool withAngles = false;
  float curveRotation = 0.0f;
  float ringRotation = 0.0f;
  glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 localPosition{0.0f};
  bool hasRotater = false;
  glm::vec3 rotaterPosition{0.0f};
  glm::quat rotaterRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct GeneratorState {
  int x = 0, v = 0, vv = 0, ii = 0, tipo = 0;
  float direction = 1.0f;
};

struct Setup {
  Pipe* pipe = nullptr;
  std::vector<Draw> draws;
  std::vector<std::string> calls;
  std::vector<Placed> objects;
  int destroyedChildren = 0;
  Pipe* alignedTo = nullptr;
  bool withItems = false;
  float angleStep = 0.0f;
  GeneratorState generator;
};

GeneratorState generatorState(const Generator& g) {
  return {Generator::x, Generator::v, Generator::vv, Generator::ii, g.tipo, g.direction};
}

// Collects one step's set-ups from the tunnel's recording hooks and the random observer.
class DumpRecorder : public TunnelRecorder {
 public:
  explicit DumpRecorder(Generator& generator) : generator_(generator) {}

  std::vector<Setup> setups;
  int64_t nextSeq = 0;

  void draw(engine::Random::DrawKind kind, double lo, double hi, double value) {
    Draw d{kind == engine::Random::DrawKind::Int, lo, hi, value, nextSeq++};
    if (!setups.empty()) {
      setups.back().draws.push_back(d);
    } else {
      stray_.push_back(d);  // a draw outside any set-up joins the next one
    }
  }

  void generateStarted(Pipe& pipe) override {
    Setup s;
    s.pipe = &pipe;
    s.draws = std::move(stray_);
    stray_.clear();
    setups.push_back(std::move(s));
  }
  void segmentGenerated(Pipe&, int destroyedChildren) override {
    if (!setups.empty()) setups.back().destroyedChildren = destroyedChildren;
  }
  void segmentAligned(Pipe&, Pipe& previous) override {
    if (!setups.empty()) setups.back().alignedTo = &previous;
  }
  void itemsGenerated(Pipe&, bool fill) override {
    if (setups.empty()) return;
    Setup& s = setups.back();
    s.withItems = fill;
    s.angleStep = generator_.angleStep;
    s.generator = generatorState(generator_);
  }
  void patternStarted(const char* name) override {
    if (!setups.empty()) setups.back().calls.emplace_back(name);
  }
  void itemPlaced(const engine::Template& t, const char* by, float c, float r,
                  engine::GameObject& o) override {
    Placed p = describe(t, by, o);
    p.withAngles = true;
    p.curveRotation = c;
    p.ringRotation = r;
    if (const auto* item = o.getComponent<PipeItem>(); item != nullptr && item->rotater) {
      p.hasRotater = true;
      p.rotaterPosition = item->rotater->transform().localPosition();
      p.rotaterRotation = item->rotater->transform().localRotation();
    }
    if (!setups.empty()) setups.back().objects.push_back(std::move(p));
  }
  void decorationPlaced(const engine::Template& t, const char* by, engine::GameObject& o) override {
    if (!setups.empty()) setups.back().objects.push_back(describe(t, by, o));
  }

 private:
  // Which pool entry a template is, by its address in the generator's pools.
  Placed describe(const engine::Template& t, const char* by, engine::GameObject& o) const {
    Placed p;
    p.by = by;
    p.localRotation = o.transform().localRotation();
    p.localPosition = o.transform().localPosition();
    const std::pair<const char*, const std::vector<engine::Template>*> pools[] = {
        {"p1", &generator_.p1},
        {"visuals1", &generator_.visuals1},
        {"Centered", &generator_.Centered},
        {"singleItems", &generator_.singleItems}};
    for (const auto& [name, pool] : pools) {
      if (!pool->empty() && &t >= pool->data() && &t < pool->data() + pool->size()) {
        p.pool = name;
        p.index = static_cast<int>(&t - pool->data());
        return p;
      }
    }
    p.pool = &t == &generator_.SpwnEffect ? "SpwnEffect" : t.name;
    return p;
  }

  Generator& generator_;
  std::vector<Draw> stray_;
};

// ---- Writing -----------------------------------------------------------------------------

void writeVec(JsonWriter& w, const glm::vec3& v) {
  w.beginArray();
  w.number(v.x);
  w.number(v.y);
  w.number(v.z);
  w.endArray();
}

void writeRot(JsonWriter& w, const glm::quat& q) {
  w.beginObject();
  w.key("w");
  w.number(q.w);
  w.key("x");
  w.number(q.x);
  w.key("y");
  w.number(q.y);
  w.key("z");
  w.number(q.z);
  w.endObject();
}

void writeCounters(JsonWriter& w) {
  w.beginObject();
  w.key("x");
  w.value(Generator::x);
  w.key("v");
  w.value(Generator::v);
  w.key("vv");
  w.value(Generator::vv);
  w.key("ii");
  w.value(Generator::ii);
  w.endObject();
}

void writePool(JsonWriter& w, const char* name, const std::vector<std::string>* pool) {
  w.key(name);
  if (pool == nullptr) {
    w.null();
  } else {
    w.value(static_cast<int64_t>(pool->size()));
  }
}

void writeConfig(JsonWriter& w, const TunnelConfig& c) {
  w.beginObject();
  w.key("template");
  w.beginObject();
  w.key("pipeRadius");
  w.number(c.shape.pipeRadius);
  w.key("pipeSegmentCount");
  w.value(c.shape.pipeSegmentCount);
  w.key("ringDistance");
  w.number(c.shape.ringDistance);
  w.key("minCurveRadius");
  w.number(c.shape.minCurveRadius);
  w.key("maxCurveRadius");
  w.number(c.shape.maxCurveRadius);
  w.key("minCurveSegmentCount");
  w.value(c.shape.minCurveSegmentCount);
  w.key("maxCurveSegmentCount");
  w.value(c.shape.maxCurveSegmentCount);
  w.key("inside");
  w.value(c.shape.inside);
  w.endObject();
  w.key("pipeCount");
  w.value(c.pipeCount);
  w.key("emptyPipeCount");
  w.value(c.emptyPipeCount);
  w.key("pools");
  w.beginObject();
  writePool(w, "p1", &c.p1);
  writePool(w, "visuals1", &c.visuals1);
  writePool(w, "Centered", c.pool("Centered"));
  writePool(w, "singleItems", c.pool("singleItems"));
  w.endObject();
  w.key("spwnEffect");
  w.value(!c.spwnEffect.empty());
  w.key("generateEvent");
  w.beginArray();
  for (const GenerateCall& call : c.generateEvent) {
    w.beginObject();
    w.key("call");
    w.value(call.call);
    if (!call.items.empty()) {
      w.key("items");
      w.value(call.items);
    }
    if (call.call == "generateWall" || call.call == "generateWallOrdenado") {
      w.key("nn");
      w.value(call.nn);
    }
    if (call.call == "generateSpiral" || call.call == "generateSpiralSingle") {
      w.key("ii");
      w.value(call.ii);
    }
    if (call.call == "generateSingleSinle" || call.call == "generateSpiralSingle") {
      w.key("item");
      w.beginObject();
      w.key("pool");
      w.value(call.item.pool);
      w.key("index");
      w.value(call.item.index);
      w.endObject();
    }
    w.endObject();
  }
  w.endArray();
  w.endObject();
}

struct Run {
  TunnelObjects tunnel;
  std::map<const Pipe*, int> poolIndex;  // position in pipes when the pool was created
  std::unique_ptr<DumpRecorder> recorder;
};

int indexOf(const Run& run, const Pipe* p) {
  auto it = run.poolIndex.find(p);
  return it == run.poolIndex.end() ? -1 : it->second;
}

void writeSetup(JsonWriter& w, const Run& run, const Setup& s, bool mesh) {
  const Pipe& p = *s.pipe;
  w.newline();
  w.beginObject();
  w.key("pool");
  w.value(indexOf(run, &p));
  w.key("draws");
  w.beginArray();
  for (const Draw& d : s.draws) {
    w.beginObject();
    w.key("kind");
    w.value(d.isInt ? "int" : "float");
    w.key("lo");
    d.isInt ? w.value(static_cast<int64_t>(d.lo)) : w.number(static_cast<float>(d.lo));
    w.key("hi");
    d.isInt ? w.value(static_cast<int64_t>(d.hi)) : w.number(static_cast<float>(d.hi));
    w.key("value");
    d.isInt ? w.value(static_cast<int64_t>(d.value)) : w.number(static_cast<float>(d.value));
    w.key("seq");
    w.value(d.seq);
    w.endObject();
  }
  w.endArray();
  w.key("curveRadius");
  w.number(p.CurveRadius());
  w.key("curveSegmentCount");
  w.value(p.CurveSegmentCount());
  w.key("curveAngle");
  w.number(p.CurveAngle());
  w.key("relativeRotation");
  w.number(p.RelativeRotation());
  w.key("alignedTo");
  if (s.alignedTo != nullptr) {
    w.value(indexOf(run, s.alignedTo));
  } else {
    w.null();
  }
  w.key("withItems");
  w.value(s.withItems);
  if (s.withItems) {
    w.key("angleStep");
    w.number(s.angleStep);
  }
  w.key("calls");
  w.beginArray();
  for (const auto& c : s.calls) {
    w.value(c);
  }
  w.endArray();
  w.key("generator");
  w.beginObject();
  w.key("x");
  w.value(s.generator.x);
  w.key("v");
  w.value(s.generator.v);
  w.key("vv");
  w.value(s.generator.vv);
  w.key("ii");
  w.value(s.generator.ii);
  w.key("tipo");
  w.value(s.generator.tipo);
  w.key("direction");
  w.number(s.generator.direction);
  w.endObject();
  w.key("destroyedChildren");
  w.value(s.destroyedChildren);
  w.key("objects");
  w.beginArray();
  for (const Placed& o : s.objects) {
    w.beginObject();
    w.key("pool");
    w.value(o.pool);
    w.key("index");
    w.value(o.index);
    w.key("by");
    w.value(o.by);
    if (o.withAngles) {
      w.key("curveRotation");
      w.number(o.curveRotation);
      w.key("ringRotation");
      w.number(o.ringRotation);
      if (o.by == "spawnEffect") {
        w.key("destroyAfter");
        w.number(0.5f);
      }
      w.key("pose");
      w.beginObject();
      w.key("localRotation");
      writeRot(w, o.localRotation);
      if (o.hasRotater) {
        w.key("rotaterLocalPosition");
        writeVec(w, o.rotaterPosition);
        w.key("rotaterLocalRotation");
        writeRot(w, o.rotaterRotation);
      }
      w.endObject();
    } else {
      w.key("localPosition");
      writeVec(w, o.localPosition);
      w.key("localRotation");
      writeRot(w, o.localRotation);
    }
    w.endObject();
  }
  w.endArray();
  if (mesh) {
    const auto* renderer = p.gameObject().getComponent<engine::MeshRenderer>();
    static const engine::Mesh kEmpty;
    const engine::Mesh& m = renderer != nullptr && renderer->mesh ? *renderer->mesh : kEmpty;
    w.key("mesh");
    w.beginObject();
    w.key("vertexCount");
    w.value(static_cast<int64_t>(m.vertices().size()));
    w.key("indexCount");
    w.value(static_cast<int64_t>(m.triangles().size()));
    w.key("vertices");
    w.beginArray();
    for (const glm::vec3& v : m.vertices()) {
      writeVec(w, v);
    }
    w.endArray();
    w.key("triangles");
    w.beginArray();
    for (int t : m.triangles()) {
      w.value(t);
    }
    w.endArray();
    w.key("uv");
    w.beginArray();
    for (const glm::vec2& uv : m.uv()) {
      w.beginArray();
      w.number(uv.x);
      w.number(uv.y);
      w.endArray();
    }
    w.endArray();
    w.endObject();
  }
  w.endObject();
}

void writeState(JsonWriter& w, const Run& run, const Pipe* current) {
  const PipeSystem& chain = *run.tunnel.pipeSystem;
  const engine::Transform& world = run.tunnel.world->transform();
  w.key("state");
  w.beginObject();
  w.key("NPipes");
  w.value(chain.NPipes);
  w.key("current");
  w.value(indexOf(run, current));
  w.key("chain");
  w.beginObject();
  w.key("localPosition");
  writeVec(w, chain.transform().localPosition());
  w.key("localRotation");
  writeRot(w, chain.transform().localRotation());
  w.endObject();
  w.key("pipes");
  w.beginArray();
  for (const Pipe* p : chain.pipes) {
    const engine::Transform& t = p->transform();
    const float a = p->CurveAngle() / 57.295776f;
    const float r = p->CurveRadius();
    // World space is the frame of the chain's parent.
    auto point = [&](const glm::vec3& local) {
      return world.inverseTransformPoint(t.transformPoint(local));
    };
    auto direction = [&](const glm::vec3& local) {
      return glm::inverse(world.rotation()) * t.transformDirection(local);
    };
    w.beginObject();
    w.key("pool");
    w.value(indexOf(run, p));
    w.key("position");
    writeVec(w, t.localPosition());
    w.key("rotation");
    writeRot(w, t.localRotation());
    w.key("firstRing");
    w.beginObject();
    w.key("centre");
    writeVec(w, point({0.0f, r, 0.0f}));
    w.key("axis");
    writeVec(w, direction({1.0f, 0.0f, 0.0f}));
    w.endObject();
    w.key("lastRing");
    w.beginObject();
    w.key("centre");
    writeVec(w, point({r * std::sin(a), r * std::cos(a), 0.0f}));
    w.key("axis");
    writeVec(w, direction({std::cos(a), -std::sin(a), 0.0f}));
    w.endObject();
    w.endObject();
  }
  w.endArray();
  w.endObject();
}

TemplateResolver resolverFor(const TunnelConfig& config, PoolForm form, engine::Engine& engine) {
  if (form == PoolForm::Sizes) {
    return [](const std::string& name) -> std::optional<engine::Template> {
      return placeholderItemTemplate(name);
    };
  }
  auto library = std::make_shared<ItemLibrary>(config.shape.pipeRadius, config.palette);
  library->registerTextures(engine);
  return [library](const std::string& name) { return library->get(name); };
}

}  // namespace

std::optional<TunnelPlan> parseTunnelPlan(const JsonValue& doc, std::string& error) {
  if (!doc.isObject()) {
    error = std::string("the plan must be an object, not ") + JsonValue::typeName(doc.type());
    return std::nullopt;
  }
  for (const auto& [key, value] : doc.members()) {
    (void)value;
    static const char* const kKeys[] = {"config", "runConfigs", "seed",         "steps",
                                        "runs",   "mesh",       "centeredLate", "completeAfter"};
    bool known = false;
    for (const char* k : kKeys) {
      known = known || key == k;
    }
    if (!known) {
      error = key + ": unknown key";
      return std::nullopt;
    }
  }
  TunnelPlan plan;
  plan.form = PoolForm::Sizes;
  const JsonValue* config = doc.find("config");
  if (config == nullptr) {
    error = "config: missing";
    return std::nullopt;
  }
  auto parsed = parseTunnelConfig(*config, PoolForm::Sizes, {}, "config", error);
  if (!parsed) {
    return std::nullopt;
  }
  plan.config = std::move(*parsed);
  if (const JsonValue* runConfigs = doc.find("runConfigs")) {
    if (!runConfigs->isArray()) {
      error = std::string("runConfigs: must be an array, not ") +
              JsonValue::typeName(runConfigs->type());
      return std::nullopt;
    }
    for (size_t i = 0; i < runConfigs->items().size(); ++i) {
      const JsonValue& entry = runConfigs->items()[i];
      if (entry.isNull()) {
        plan.runConfigs.emplace_back();
        continue;
      }
      auto c = parseTunnelConfig(entry, PoolForm::Sizes, {},
                                 "runConfigs[" + std::to_string(i) + "]", error);
      if (!c) {
        return std::nullopt;
      }
      plan.runConfigs.emplace_back(std::move(*c));
    }
  }
  if (const JsonValue* seed = doc.find("seed")) {
    if (!seed->isInteger() || seed->asInteger() < 0) {
      error = "seed: must be a whole number of 0 or more";
      return std::nullopt;
    }
    plan.seed = static_cast<uint64_t>(seed->asInteger());
  }
  int completeAfter = -1;
  if (!readCount(doc, "steps", 0, kMaxSteps, plan.steps, error) ||
      !readCount(doc, "runs", 0, kMaxRuns, plan.runs, error) ||
      !readCount(doc, "completeAfter", 0, std::numeric_limits<int>::max(), completeAfter, error) ||
      !readFlag(doc, "mesh", plan.mesh, error) ||
      !readFlag(doc, "centeredLate", plan.centeredLate, error)) {
    return std::nullopt;
  }
  if (completeAfter >= 0) {
    plan.completeAfter = completeAfter;
  }
  return plan;
}

bool writeTunnelDump(const TunnelPlan& plan, std::string& out, std::string& error) {
  content::resetGameStatics();
  engine::EngineConfig engineConfig;
  engineConfig.seed = plan.seed;
  engineConfig.echoLog = false;
  engine::Engine engine(engineConfig);
  // Problems still reach stderr; the routine lines of scene loading do not.
  engine.log().addSink([](engine::LogLevel level, const std::string& line) {
    if (level != engine::LogLevel::Info) {
      std::fprintf(stderr, "[%s] %s\n", engine::logLevelName(level), line.c_str());
    }
  });
  engine::TextureRegistry::of(engine.services());
  engine.services().set<engine::SystemServices>(std::make_unique<engine::HeadlessSystemServices>());

  JsonWriter w(out);
  w.beginObject();
  w.key("format");
  w.value("tunnel-dump/1");
  w.key("command");
  w.value(plan.command);
  w.key("seed");
  w.value(static_cast<int64_t>(plan.seed));
  w.key("steps");
  w.value(plan.steps);
  w.key("config");
  writeConfig(w, plan.config);
  w.key("runs");
  w.beginArray();

  DumpRecorder* recording = nullptr;  // the current run's recorder, for the draw observer
  engine.random().setObserver(
      [&recording](engine::Random::DrawKind kind, double lo, double hi, double value) {
        if (recording != nullptr) {
          recording->draw(kind, lo, hi, value);
        }
      });
  int64_t seq = 0;

  for (int r = 0; r < plan.runs; ++r) {
    const bool ownConfig = static_cast<size_t>(r) < plan.runConfigs.size() &&
                           plan.runConfigs[static_cast<size_t>(r)].has_value();
    const TunnelConfig& config = ownConfig ? *plan.runConfigs[static_cast<size_t>(r)] : plan.config;

    // Each run is a new run scene: new chain, pool and generator.
    Run run;
    const TemplateResolver templates = resolverFor(config, plan.form, engine);
    const std::string sceneName = "TunnelDump" + std::to_string(r);
    engine.scenes().registerScene(sceneName, [&](engine::Scene& scene) {
      ItemLibrary segments(config.shape.pipeRadius, config.palette);
      run.tunnel = buildTunnel(scene, config, segments.segment(config.shape), templates);
    });
    if (!engine.scenes().activateNow(sceneName) || run.tunnel.pipeSystem == nullptr) {
      error = "run " + std::to_string(r) + ": the tunnel could not be built";
      return false;
    }
    run.recorder = std::make_unique<DumpRecorder>(*run.tunnel.generator);
    run.recorder->nextSeq = seq;
    run.tunnel.generator->recorder = run.recorder.get();
    for (size_t i = 0; i < run.tunnel.pipeSystem->pipes.size(); ++i) {
      Pipe* p = run.tunnel.pipeSystem->pipes[i];
      run.poolIndex[p] = static_cast<int>(i);
      p->recorder = run.recorder.get();
    }
    recording = run.recorder.get();

    w.newline();
    w.beginObject();
    if (ownConfig) {
      w.key("config");
      writeConfig(w, config);
    }
    w.key("countersAtStart");
    writeCounters(w);
    if (!plan.centeredLate) {
      engine.frame(kFrame);  // the first frame: the generator's start step
    }
    const bool centeredDuringFirstChain = run.tunnel.generator->centered;
    Pipe* current = run.tunnel.pipeSystem->SetupFirstPipe();
    if (plan.centeredLate) {
      engine.frame(kFrame);
    }
    w.key("centeredDuringFirstChain");
    w.value(centeredDuringFirstChain);
    w.key("steps");
    w.beginArray();
    auto writeStep = [&](const char* call, std::optional<bool> withItems) {
      w.newline();
      w.beginObject();
      w.key("call");
      w.value(call);
      if (withItems) {
        w.key("withItems");
        w.value(*withItems);
      }
      w.key("setups");
      w.beginArray();
      for (const Setup& s : run.recorder->setups) {
        writeSetup(w, run, s, plan.mesh);
      }
      w.endArray();
      writeState(w, run, current);
      w.endObject();
      run.recorder->setups.clear();
    };
    writeStep("SetupFirstPipe", std::nullopt);
    for (int k = 1; k <= plan.steps; ++k) {
      engine.frame(kFrame);  // the end of the previous frame destroys last use's items
      const bool withItems = !(plan.completeAfter && k >= *plan.completeAfter);
      current = run.tunnel.pipeSystem->SetupNextPipe(withItems);
      writeStep("SetupNextPipe", withItems);
    }
    w.endArray();
    w.key("countersAtEnd");
    writeCounters(w);
    w.endObject();
    seq = run.recorder->nextSeq;
    recording = nullptr;
    run.tunnel.generator->recorder = nullptr;
    for (Pipe* p : run.tunnel.pipeSystem->pipes) {
      p->recorder = nullptr;
    }
  }
  engine.random().setObserver(nullptr);
  w.endArray();
  w.endObject();
  w.newline();
  if (w.nonFinite() > 0) {
    error = std::to_string(w.nonFinite()) + " numbers were not finite and were written as null";
    return false;
  }
  return true;
}

}  // namespace content
