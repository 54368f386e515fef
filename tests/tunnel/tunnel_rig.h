#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "content/tunnel/item_templates.h"
#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_config.h"
#include "engine/random.h"
#include "support/headless_game.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/pipe_system.h"
#include "tunnel/tunnel_recorder.h"

namespace tunnel_testing {

// A tunnel configuration with fixed shape bounds and bare placeholder items.
inline content::TunnelConfig smallConfig(int P = 10, int cMin = 12, int cMax = 12,
                                         float rMin = 5.0f, float rMax = 5.0f, int pipeCount = 4,
                                         int emptyPipeCount = 0) {
  content::TunnelConfig c;
  c.shape.pipeRadius = 1.0f;
  c.shape.pipeSegmentCount = P;
  c.shape.ringDistance = 0.5f;
  c.shape.minCurveRadius = rMin;
  c.shape.maxCurveRadius = rMax;
  c.shape.minCurveSegmentCount = cMin;
  c.shape.maxCurveSegmentCount = cMax;
  c.pipeCount = pipeCount;
  c.emptyPipeCount = emptyPipeCount;
  c.p1 = {"a", "b", "c"};
  c.visuals1 = {"v0", "v1"};
  c.spwnEffect = "fx";
  return c;
}

// The segment template of a configuration with a plain renderer.
inline engine::Template segmentTemplate(const content::SegmentShape& shape) {
  return content::ItemLibrary(shape.pipeRadius, content::TunnelPalette{}).segment(shape);
}

// Everything the generator does, as the tools see it.
struct Recorder : TunnelRecorder {
  struct Placement {
    std::string tmpl;
    std::string by;
    float curveRotation = 0.0f;
    float ringRotation = 0.0f;
    engine::GameObject* object = nullptr;
  };
  std::vector<std::string> calls;
  std::vector<Placement> placements;
  std::vector<int> destroyed;

  void segmentGenerated(Pipe&, int destroyedChildren) override {
    destroyed.push_back(destroyedChildren);
  }
  void patternStarted(const char* name) override { calls.emplace_back(name); }
  void itemPlaced(const engine::Template& t, const char* by, float c, float r,
                  engine::GameObject& o) override {
    placements.push_back({t.name, by, c, r, &o});
  }
  void decorationPlaced(const engine::Template& t, const char* by, engine::GameObject& o) override {
    placements.push_back({t.name, by, 0.0f, 0.0f, &o});
  }
  void clear() {
    calls.clear();
    placements.clear();
    destroyed.clear();
  }
};

// A run scene's tunnel with placeholder items, on a headless engine. The generator's first
// frame runs before the first chain unless told otherwise.
class TunnelRig {
 public:
  explicit TunnelRig(const content::TunnelConfig& config, uint64_t seed = 1)
      : h_(seed), config_(config) {
    build();
  }
  // A new run scene: new chain, pool and generator (the statics carry on).
  void newRun() {
    h_.engine().scenes().registerScene("Run", [](engine::Scene&) {});
    h_.engine().scenes().activateNow("Run");
    build();
  }

  testing_support::HeadlessGame& h() { return h_; }
  engine::Scene& scene() { return h_.scene(); }
  PipeSystem& chain() { return *objects_.pipeSystem; }
  Generator& generator() { return *objects_.generator; }
  engine::GameObject& world() { return *objects_.world; }
  Recorder& recorder() { return recorder_; }
  const content::TunnelConfig& config() const { return config_; }

  // The generator's first-frame step, then the first chain.
  Pipe* first() {
    h_.frames(1);
    return chain().SetupFirstPipe();
  }
  // One step as a run takes it: a frame, then the next segment.
  Pipe* next(bool withItems = true) {
    h_.frames(1);
    return chain().SetupNextPipe(withItems);
  }
  // Items on a segment: children that carry a PipeItem and are not being destroyed.
  static int itemCount(const Pipe& pipe) {
    int n = 0;
    for (engine::Transform* c : pipe.transform().children()) {
      if (!c->gameObject().pendingDestroy() && c->gameObject().getComponent<PipeItem>()) {
        ++n;
      }
    }
    return n;
  }

 private:
  void build() {
    objects_ = content::buildTunnel(
        h_.scene(), config_, segmentTemplate(config_.shape),
        [](const std::string& name) { return content::placeholderItemTemplate(name); });
    recorder_.clear();
    objects_.generator->recorder = &recorder_;
    for (Pipe* p : objects_.pipeSystem->pipes) {
      p->recorder = &recorder_;
    }
  }

  testing_support::HeadlessGame h_;
  content::TunnelConfig config_;
  content::TunnelObjects objects_;
  Recorder recorder_;
};

// World-space centre and axis of a segment's first and last ring.
struct Ring {
  glm::vec3 centre;
  glm::vec3 axis;
};
inline Ring firstRing(const Pipe& p) {
  return {p.transform().transformPoint({0.0f, p.CurveRadius(), 0.0f}),
          p.transform().transformDirection({1.0f, 0.0f, 0.0f})};
}
inline Ring lastRing(const Pipe& p) {
  const float a = p.CurveAngle() / 57.295776f;
  return {p.transform().transformPoint(
              {p.CurveRadius() * std::sin(a), p.CurveRadius() * std::cos(a), 0.0f}),
          p.transform().transformDirection({std::cos(a), -std::sin(a), 0.0f})};
}

}  // namespace tunnel_testing
