#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <vector>

#include "engine/random.h"
#include "tunnel/tunnel_recorder.h"

class Generator;
class Pipe;

namespace content {

// What the tunnel dump records of one segment set-up: the random draws, the patterns called,
// the objects placed, and the generator's state when the items were done.

// One draw of the shared random source.
struct Draw {
  bool isInt = false;
  double lo = 0.0;
  double hi = 0.0;
  double value = 0.0;
  int64_t seq = 0;
};

// One object placed on the segment (an item, or a decoration with its own pose).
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

// The generator's counters and per-run state.
struct GeneratorState {
  int x = 0, v = 0, vv = 0, ii = 0, tipo = 0;
  float direction = 1.0f;
};

// One segment set-up, in the order the chain made them.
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

// Segments by their place in the chain's pool when it was created.
using PoolIndex = std::map<const Pipe*, int>;
// A segment's pool place, or -1 for a segment the pool never held.
int poolIndexOf(const PoolIndex& index, const Pipe* pipe);

// Collects one step's set-ups from the tunnel's recording hooks and the random observer. The
// dump writes and clears `setups` after every step, so memory does not grow with the steps.
class DumpRecorder : public TunnelRecorder {
 public:
  explicit DumpRecorder(Generator& generator) : generator_(generator) {}

  std::vector<Setup> setups;
  int64_t nextSeq = 0;  // sequence number of the next draw, counted across runs

  // A draw of the shared random source (from its observer).
  void draw(engine::Random::DrawKind kind, double lo, double hi, double value);

  void generateStarted(Pipe& pipe) override;
  void segmentGenerated(Pipe&, int destroyedChildren) override;
  void segmentAligned(Pipe&, Pipe& previous) override;
  void itemsGenerated(Pipe&, bool fill) override;
  void patternStarted(const char* name) override;
  void itemPlaced(const engine::Template& t, const char* by, float curveRotation,
                  float ringRotation, engine::GameObject& o) override;
  void decorationPlaced(const engine::Template& t, const char* by, engine::GameObject& o) override;

 private:
  // Which pool entry a template is, by its address in the generator's pools.
  Placed describe(const engine::Template& t, const char* by, engine::GameObject& o) const;

  Generator& generator_;
  std::vector<Draw> stray_;  // draws before the first set-up of a step
};

}  // namespace content
