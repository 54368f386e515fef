/*
 * Builds the tunnel once per run in one headless engine, drives its chain segment by segment, and
 * streams every step to the JSON writer. A recorder hooked into the generator and the segments
 * gathers what a set-up does, and the random observer passes draws to the same recorder. The order
 * matters: build the scene, attach the recorder, set up the first chain, then step, write and
 * clear, and detach before the recorder is destroyed. The engine, its random stream and the draw
 * numbers carry on from run to run.
 */
#include "content/tunnel/tunnel_dump.h"

#include <cstdio>
#include <map>
#include <memory>

#include "content/tunnel/item_templates.h"
#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_dump_recorder.h"
#include "content/tunnel/tunnel_dump_writer.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/system_services.h"
#include "progression/game_state.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

namespace content {
namespace {

constexpr float kFrame = 1.0f / 60.0f;  // one frame between set-ups, as in a run

// The generator and the segments hold plain pointers to the recorder owned here, so those are
// cleared before a Run goes out of scope.
struct Run {
  TunnelObjects tunnel;
  PoolIndex poolIndex;  // position in pipes when the pool was created
  std::unique_ptr<DumpRecorder> recorder;
};

TemplateResolver resolverFor(const TunnelConfig& config, PoolForm form, engine::Engine& engine) {
  if (form == PoolForm::Sizes) {
    return [](const std::string& name) -> std::optional<engine::Template> {
      return placeholderItemTemplate(name);
    };
  }
  // The returned function shares ownership of the library, which therefore lives as long as any
  // copy of the resolver.
  auto library = std::make_shared<ItemLibrary>(config.shape.pipeRadius, config.palette);
  library->registerTextures(engine);
  return [library](const std::string& name) { return library->get(name); };
}

}  // namespace

bool writeTunnelDump(const TunnelPlan& plan, engine::io::JsonWriter& w, std::string& error) {
  // Refused before the first write, so a plan outside the limits leaves w untouched. A later
  // failure can leave an unfinished JSON object, so callers go by the return value.
  if (!checkTunnelPlan(plan, error)) {
    return false;
  }
  // Done once and not in the loop: the counters one run leaves are what the next starts from, as
  // countersAtStart shows.
  resetGameState();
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
  engine.services().set<engine::SystemServices>(std::make_unique<engine::HeadlessSystemServices>());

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
  // The lambda holds the pointer variable by reference, so assigning recording redirects the
  // draws. While it is null, as when a scene is being built, draws are neither recorded nor
  // numbered.
  engine.random().setObserver(
      [&recording](engine::Random::DrawKind kind, double lo, double hi, double value) {
        if (recording != nullptr) {
          recording->draw(kind, lo, hi, value);
        }
      });
  int64_t seq = 0;

  for (int r = 0; r < plan.runs; ++r) {
    // runConfigs may be shorter than runs, so the size is tested before indexing: with 3 runs and
    // 1 entry, runs 1 and 2 use plan.config.
    const bool ownConfig = static_cast<size_t>(r) < plan.runConfigs.size() &&
                           plan.runConfigs[static_cast<size_t>(r)].has_value();
    const TunnelConfig& config = ownConfig ? *plan.runConfigs[static_cast<size_t>(r)] : plan.config;

    // Each run is a new run scene: new chain, pool and generator.
    Run run;
    const TemplateResolver templates = resolverFor(config, plan.form, engine);
    const std::string sceneName = "TunnelDump" + std::to_string(r);
    // The builder refers to this iteration's locals, so it has to run while they are alive, which
    // activateNow below sees to.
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
    // Numbers are fixed before the first set-up, so a segment keeps its number even if pipes is
    // reordered.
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
    // Read right before the first chain is made, since a frame in between could change it.
    const bool centeredDuringFirstChain = run.tunnel.generator->centered;
    Pipe* current = run.tunnel.pipeSystem->SetupFirstPipe();
    if (plan.centeredLate) {
      engine.frame(kFrame);
    }
    w.key("centeredDuringFirstChain");
    w.value(centeredDuringFirstChain);
    w.key("steps");
    w.beginArray();
    // Has to run before the next set-up, because writeSetup reads curve and mesh from the segment
    // itself, which the chain reuses.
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
        writeSetup(w, run.poolIndex, s, plan.mesh);
      }
      w.endArray();
      writeState(w, run.tunnel, run.poolIndex, current);
      w.endObject();
      run.recorder->setups.clear();
    };
    writeStep("SetupFirstPipe", std::nullopt);
    for (int k = 1; k <= plan.steps; ++k) {
      engine.frame(kFrame);  // the end of the previous frame destroys last use's items
      // With completeAfter 5 and 20 steps, calls 1 to 4 place items and calls 5 to 20 do not.
      const bool withItems = !(plan.completeAfter && k >= *plan.completeAfter);
      current = run.tunnel.pipeSystem->SetupNextPipe(withItems);
      writeStep("SetupNextPipe", withItems);
      if (w.failed()) {
        break;  // the reader has gone (a closed pipe): no one sees the rest
      }
    }
    w.endArray();
    w.key("countersAtEnd");
    writeCounters(w);
    w.endObject();
    // Keeps draw numbers unique across runs: if the last draw here was 499, the next run begins at
    // 500.
    seq = run.recorder->nextSeq;
    // The scene outlives this iteration's Run, so hooks left set would point to a destroyed
    // recorder.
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
  if (!w.flush()) {
    error = "the dump could not be written";
    return false;
  }
  // Tested after the flush, so the output is complete by then although the result is false.
  if (w.nonFinite() > 0) {
    error = std::to_string(w.nonFinite()) + " numbers were not finite and were written as null";
    return false;
  }
  return true;
}

bool writeTunnelDump(const TunnelPlan& plan, std::string& out, std::string& error) {
  engine::io::JsonWriter w(out);
  return writeTunnelDump(plan, w, error);
}

}  // namespace content
