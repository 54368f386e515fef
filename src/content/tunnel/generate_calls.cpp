/*
 * Turns a call described by level data into a function bound to a generator, and bounds how many
 * items that call can place. One table holds a row per operation; findGenerateCall picks the row
 * by name, its bind checks the pool and returns the closure, and its maxItems does the counting.
 * Closures keep a reference to the generator and copies of the arguments, so the description may
 * go away after binding.
 */
#include "content/tunnel/generate_calls.h"

#include <algorithm>

#include "content/tunnel/tunnel_config.h"
#include "tunnel/generator.h"

namespace content {
namespace {

using Pool = std::vector<engine::Template> Generator::*;

// Returns a pointer to member rather than a vector, so the pool is resolved on the generator when
// the call runs. Names must match exactly, including case; an unknown one gives nullptr, which the
// binders pass on as an empty function.
Pool poolMember(const std::string& name) {
  if (name == "p1") return &Generator::p1;
  if (name == "visuals1") return &Generator::visuals1;
  if (name == "Centered") return &Generator::Centered;
  if (name == "singleItems") return &Generator::singleItems;
  return nullptr;
}

// A pattern over a whole pool, named in the call.
template <void (Generator::*Op)(const std::vector<engine::Template>&)>
std::function<void()> poolCall(Generator& g, const GenerateCall& call) {
  const Pool items = poolMember(call.items);
  if (items == nullptr) return nullptr;
  // The pool is read at each run, so templates added after binding take part.
  return [&g, items] { (g.*Op)(g.*items); };
}

// Like poolCall, with one number copied into the closure: nn for the walls, ii for the spiral.
template <void (Generator::*Op)(const std::vector<engine::Template>&, int)>
std::function<void()> poolCountCall(Generator& g, const GenerateCall& call, int count) {
  const Pool items = poolMember(call.items);
  if (items == nullptr) return nullptr;
  return [&g, items, count] { (g.*Op)(g.*items, count); };
}

// A single template is looked up at call time, so a pool edited later cannot leave a dangling
// reference; an index past the pool's end places nothing.
template <class F>
std::function<void()> singleCall(Generator& g, const GenerateCall& call, F f) {
  const Pool pool = poolMember(call.item.pool);
  // A negative index must be refused before the cast below, which would turn it into a huge
  // unsigned value.
  if (pool == nullptr || call.item.index < 0) return nullptr;
  const auto index = static_cast<size_t>(call.item.index);
  return [&g, pool, index, f] {
    if (index < (g.*pool).size()) f(g, (g.*pool)[index]);
  };
}

// Rings 0, 10, 20, ... below rings - 1 carry the walls and doubles.
int64_t tenthRings(int rings) { return rings <= 1 ? 0 : (rings - 2) / 10 + 1; }
// One item per ring that is not left out: 20 rings with 5 left out give 15, and leaving out more
// than there are gives 0. Widening first keeps the subtraction from overflowing.
int64_t spiralItems(int rings, int ringsLeft) {
  return std::max<int64_t>(0, int64_t{rings} - ringsLeft);
}
// For 21 rings, 8 lanes and nn = 1: rings 0 and 10 count, each with (8 - 1 - 1) / 2 = 3 items, so
// 6 in all. Too large an nn is clamped to 0.
int64_t wallItems(int rings, int lanes, int nn) {
  return tenthRings(rings) * std::max<int64_t>(0, (int64_t{lanes} - nn - 1) / 2);
}
// For 21 rings and 8 lanes: 2 rings times 7 items, so 14.
int64_t doublesItems(int rings, int lanes) {
  return tenthRings(rings) * std::max<int64_t>(0, lanes - 1);
}

// The four flags follow the struct's order: items, nn, ii, item. They must agree with what the
// row's bind and maxItems read from the call.
const GenerateCallForm kForms[] = {
    {"genLevelRandom", false, false, false, false,
     [](Generator& g, const GenerateCall&) -> std::function<void()> {
       return [&g] { g.genLevelRandom(); };
     },
     // one main pattern, the effect and up to two decorations
     [](const GenerateCall&, int rings, int lanes) {
       // Doubles can exceed one item per ring: 21 rings and 16 lanes give max(21, 2 * 15) + 3 =
       // 33.
       return std::max<int64_t>(rings, doublesItems(rings, lanes)) + 3;
     }},
    {"spawnEffect", false, false, false, false,
     [](Generator& g, const GenerateCall&) -> std::function<void()> {
       // The effect template is read when the call runs, not when it is bound.
       return [&g] { g.spawnEffect(g.SpwnEffect); };
     },
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"generateRandom", true, false, false, false, poolCall<&Generator::generateRandom>,
     [](const GenerateCall&, int rings, int) -> int64_t { return rings; }},
    {"generateDoubles", true, false, false, false, poolCall<&Generator::generateDoubles>,
     [](const GenerateCall&, int rings, int lanes) { return doublesItems(rings, lanes); }},
    {"generateSingle", true, false, false, false, poolCall<&Generator::generateSingle>,
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"spawnVisualRandom", true, false, false, false, poolCall<&Generator::spawnVisualRandom>,
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"spawnVisual", true, false, false, false, poolCall<&Generator::spawnVisual>,
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"spawnVisualCenteredRandom", true, false, false, false,
     poolCall<&Generator::spawnVisualCenteredRandom>,
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"spawnVisualCentered", true, false, false, false, poolCall<&Generator::spawnVisualCentered>,
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"generateWall", true, true, false, false,
     [](Generator& g, const GenerateCall& c) {
       return poolCountCall<&Generator::generateWall>(g, c, c.nn);
     },
     [](const GenerateCall& c, int rings, int lanes) { return wallItems(rings, lanes, c.nn); }},
    {"generateWallOrdenado", true, true, false, false,
     [](Generator& g, const GenerateCall& c) {
       return poolCountCall<&Generator::generateWallOrdenado>(g, c, c.nn);
     },
     [](const GenerateCall& c, int rings, int lanes) { return wallItems(rings, lanes, c.nn); }},
    {"generateSpiral", true, false, true, false,
     [](Generator& g, const GenerateCall& c) {
       return poolCountCall<&Generator::generateSpiral>(g, c, c.ii);
     },
     [](const GenerateCall& c, int rings, int) { return spiralItems(rings, c.ii); }},
    {"generateSingleSinle", false, false, false, true,
     [](Generator& g, const GenerateCall& c) {
       return singleCall(
           g, c, [](Generator& gen, const engine::Template& t) { gen.generateSingleSinle(t); });
     },
     [](const GenerateCall&, int, int) -> int64_t { return 1; }},
    {"generateSpiralSingle", false, false, true, true,
     [](Generator& g, const GenerateCall& c) {
       // Copied out because the closure may outlive the call description.
       const int ii = c.ii;
       return singleCall(g, c, [ii](Generator& gen, const engine::Template& t) {
         gen.generateSpiralSingle(t, ii);
       });
     },
     [](const GenerateCall& c, int rings, int) { return spiralItems(rings, c.ii); }},
};

}  // namespace

// The span views a static table, so it stays valid after the return.
std::span<const GenerateCallForm> generateCallForms() { return kForms; }

const GenerateCallForm* findGenerateCall(std::string_view name) {
  for (const GenerateCallForm& form : kForms) {
    if (name == form.name) {
      return &form;
    }
  }
  return nullptr;
}

}  // namespace content
