/*
 * Gathers what the tunnel reports while it sets up segments into a list of set-ups.
 * generateStarted opens an entry, and the later hooks fill in the newest one, so it must come
 * first: without an open entry they drop what they are told. Draws alone are kept for the next
 * entry. Poses and counters are copied at the moment of the call, because the generator moves on
 * before the list is read.
 */
#include "content/tunnel/tunnel_dump_recorder.h"

#include "engine/game_object.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"

namespace content {
namespace {

GeneratorState generatorState(const Generator& g) {
  // Filled by position, so the order here must match the fields of GeneratorState. The first four
  // are statics shared by the whole program; the last two belong to g.
  return {Generator::x, Generator::v, Generator::vv, Generator::ii, g.tipo, g.direction};
}

}  // namespace

int poolIndexOf(const PoolIndex& index, const Pipe* pipe) {
  const auto it = index.find(pipe);
  return it == index.end() ? -1 : it->second;
}

void DumpRecorder::draw(engine::Random::DrawKind kind, double lo, double hi, double value) {
  Draw d{kind == engine::Random::DrawKind::Int, lo, hi, value, nextSeq++};
  if (!setups.empty()) {
    setups.back().draws.push_back(d);
  } else {
    stray_.push_back(d);  // a draw outside any set-up joins the next one
  }
}

void DumpRecorder::generateStarted(Pipe& pipe) {
  Setup s;
  s.pipe = &pipe;
  s.draws = std::move(stray_);
  // A moved-from vector may still hold something after a move assignment, so it is emptied by hand
  // before the next stray draw.
  stray_.clear();
  setups.push_back(std::move(s));
}

void DumpRecorder::segmentGenerated(Pipe&, int destroyedChildren) {
  if (!setups.empty()) setups.back().destroyedChildren = destroyedChildren;
}

void DumpRecorder::segmentAligned(Pipe&, Pipe& previous) {
  if (!setups.empty()) setups.back().alignedTo = &previous;
}

void DumpRecorder::itemsGenerated(Pipe&, bool fill) {
  if (setups.empty()) return;
  Setup& s = setups.back();
  s.withItems = fill;
  // Taken now, since the next set-up changes these same counters.
  s.angleStep = generator_.angleStep;
  s.generator = generatorState(generator_);
}

void DumpRecorder::patternStarted(const char* name) {
  if (!setups.empty()) setups.back().calls.emplace_back(name);
}

void DumpRecorder::itemPlaced(const engine::Template& t, const char* by, float curveRotation,
                              float ringRotation, engine::GameObject& o) {
  Placed p = describe(t, by, o);
  p.withAngles = true;
  p.curveRotation = curveRotation;
  p.ringRotation = ringRotation;
  if (const auto* item = o.getComponent<PipeItem>(); item != nullptr && item->rotater) {
    p.hasRotater = true;
    p.rotaterPosition = item->rotater->transform().localPosition();
    p.rotaterRotation = item->rotater->transform().localRotation();
  }
  if (!setups.empty()) setups.back().objects.push_back(std::move(p));
}

void DumpRecorder::decorationPlaced(const engine::Template& t, const char* by,
                                    engine::GameObject& o) {
  if (!setups.empty()) setups.back().objects.push_back(describe(t, by, o));
}

Placed DumpRecorder::describe(const engine::Template& t, const char* by,
                              engine::GameObject& o) const {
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
    // The template is found by address, not by name, so t must be the pool's own element: a copy
    // would match nothing. The element at data() + 2 gives index 2.
    if (!pool->empty() && &t >= pool->data() && &t < pool->data() + pool->size()) {
      p.pool = name;
      p.index = static_cast<int>(&t - pool->data());
      return p;
    }
  }
  // A template outside the four pools keeps index 0.
  p.pool = &t == &generator_.SpwnEffect ? "SpwnEffect" : t.name;
  return p;
}

}  // namespace content
