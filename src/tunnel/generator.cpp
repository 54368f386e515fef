/*
 * Fills tube segments with items and decorations. GenerateItems() sets the current segment and its
 * angle step, then runs the registered callbacks, and the pattern methods work on that shared
 * state, so they need it set first. Each pattern passes begin(), which refuses to run without a
 * segment or a template, then hands its angles to place() or its decoration to decorate(). An
 * optional recorder is told of each pattern, each placed object and each finished segment. Cursors
 * kept in the game state carry the rotation of templates from one segment to the next.
 */
#include "tunnel/generator.h"

#include <algorithm>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "progression/game_state.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/tunnel_recorder.h"

// Being references into the game state, these counters are shared by all generators and outlive
// each of them.
int& Generator::x = gameState().tunnel.x;
int& Generator::v = gameState().tunnel.v;
int& Generator::vv = gameState().tunnel.vv;
int& Generator::ii = gameState().tunnel.ii;

namespace {

// Lanes of a wall row (0 .. P - nn - 2) and rings of a spiral (0 .. C - ii - 1). A negative
// count would ask for more lanes or rings than the segment has (and INT_MIN would overflow the
// subtraction): it is taken as 0.
int wallLanes(int lanes, int nn) { return std::max(0, lanes - std::max(0, nn) - 1); }
// With 20 rings, 5 left free gives 15, 25 left free gives 0, and -3 gives all 20.
int spiralRings(int rings, int ringsLeft) { return std::max(0, rings - std::max(0, ringsLeft)); }

}  // namespace

void Generator::start() { centered = !Centered.empty(); }

void Generator::GenerateItems(Pipe& p, bool fill) {
  // An unfilled segment is reported but not counted: x, pipe and angleStep keep the values of the
  // last filled one.
  if (!fill) {
    if (recorder != nullptr) {
      recorder->itemsGenerated(p, fill);
    }
    return;
  }
  withItems = true;
  ++x;
  pipe = &p;
  angleStep = p.CurveAngle() / static_cast<float>(p.CurveSegmentCount());
  // Index loop: a callback may add callbacks; they run from the next segment on.
  const size_t count = GenerateEvent.size();
  // The size is tested again on each pass because a callback may also remove callbacks.
  for (size_t i = 0; i < count && i < GenerateEvent.size(); ++i) {
    if (GenerateEvent[i]) {
      GenerateEvent[i]();
    }
  }
  if (recorder != nullptr) {
    recorder->itemsGenerated(p, fill);
  }
}

void Generator::genLevelRandom() {
  if (withItems && x > 3) {
    spawnEffect(SpwnEffect);
  }
  const int limit = singleItems.empty() ? 3 : 4;
  bool singleRan = false;
  // The patterns take turns, one per call: random, wall, ordered wall, then a single item if
  // singleItems has any, then doubles, which resets tipo. That is a cycle of five calls, or four
  // without single items.
  if (tipo < limit) {
    const int k = tipo;
    tipo = k + 1;
    switch (k) {
      case 0:
        generateRandom(p1);
        break;
      case 1:
        generateWall(p1, 4);
        break;
      case 2:
        generateWallOrdenado(p1, 2);
        break;
      default:
        generateSingle(singleItems);
        singleRan = true;
        break;
    }
  } else {
    tipo = 0;
    generateDoubles(p1);
  }
  // The upper bound of intRange is exclusive, so this is an even chance. The number is drawn only
  // when centered is set; an extra draw here would shift the random choices after it.
  if (centered && scene().random().intRange(0, 2) == 0) {
    spawnVisualCenteredRandom(Centered);
  }
  // A segment given the single item gets no rim decoration.
  if (!singleRan) {
    spawnVisualRandom(visuals1);
  }
}

bool Generator::begin(const char* name, size_t poolSize) {
  // The recorder hears of the pattern before the checks, so a refused pattern is reported too.
  if (recorder != nullptr) {
    recorder->patternStarted(name);
  }
  if (pipe == nullptr) {
    scene().log().error(std::string("Generator: ") + name + " called with no segment to fill");
    return false;
  }
  if (poolSize == 0) {
    // An empty pool has no template to copy: the pattern places nothing.
    scene().log().error(std::string("Generator: ") + name + " has an empty template pool");
    return false;
  }
  return true;
}

// Needs a non-empty pool, which begin() has established for the callers.
int Generator::randomIndex(const std::vector<engine::Template>& items) {
  return scene().random().intRange(0, static_cast<int>(items.size()));
}

PipeItem* Generator::place(const engine::Template& tmpl, const char* by, float curveRotation,
                           float ringRotation) {
  if (!tmpl) {
    scene().log().error(std::string("Generator: ") + by + " got a template that builds nothing");
    return nullptr;
  }
  // Positions before clearArc stay empty: with a step of 5 and a clearArc of 12, those at 0, 5 and
  // 10 are skipped and 15 is the first filled. Callers draw their random numbers before this test,
  // so clearArc does not alter the sequence of draws.
  if (curveRotation < clearArc) {
    return nullptr;
  }
  engine::GameObject& object = scene().instantiate(tmpl);
  auto* item = object.getComponent<PipeItem>();
  // The component is looked up on the new object, so one that lacks it has to be destroyed again
  // here.
  if (item == nullptr) {
    scene().log().error("Generator: template \"" + tmpl.name + "\" has no PipeItem; dropped");
    scene().destroy(object);
    return nullptr;
  }
  item->Position(*pipe, curveRotation, ringRotation);
  if (recorder != nullptr) {
    recorder->itemPlaced(tmpl, by, curveRotation, ringRotation, object);
  }
  return item;
}

// Decorations become children of the segment, and neither clearArc nor the need for a PipeItem
// applies to them. The caller must have passed begin(), as pipe is used unchecked.
engine::GameObject* Generator::placeDecoration(const engine::Template& tmpl, const char* by) {
  if (!tmpl) {
    scene().log().error(std::string("Generator: ") + by + " got a template that builds nothing");
    return nullptr;
  }
  return &scene().instantiate(tmpl, &pipe->transform());
}

void Generator::decorationDone(const engine::Template& tmpl, const char* by,
                               engine::GameObject& object) {
  if (recorder != nullptr) {
    recorder->decorationPlaced(tmpl, by, object);
  }
}

void Generator::generateRandom(const std::vector<engine::Template>& items) {
  if (!begin("generateRandom", items.size())) {
    return;
  }
  const int c = pipe->CurveSegmentCount();
  const int p = pipe->pipeSegmentCount;
  // One item per ring, with the template drawn first and the lane second; swapping the draws would
  // change the layout for a given random sequence. With 20 lanes, a draw of 5 gives 90 degrees.
  for (int i = 0; i < c; ++i) {
    const engine::Template& t = items[static_cast<size_t>(randomIndex(items))];
    const float ring =
        static_cast<float>(scene().random().intRange(0, p)) * 360.0f / static_cast<float>(p);
    place(t, "generateRandom", angleStep * static_cast<float>(i), ring);
  }
}

void Generator::generateWall(const std::vector<engine::Template>& items, int nn) {
  if (!begin("generateWall", items.size())) {
    return;
  }
  const int c = pipe->CurveSegmentCount();
  const int p = pipe->pipeSegmentCount;
  const int lanes = wallLanes(p, nn);
  // A row stands on every tenth ring, never on the last: 25 rings give rows at 0, 10 and 20, while
  // 21 give 0 and 10. With 20 lanes and nn at 4, i runs to 14 and the odd lanes 1 to 13 are
  // filled, seven items a row.
  for (int j = 0; j < c - 1; j += 10) {
    for (int i = 0; i < lanes; ++i) {
      if (i % 2 == 1) {
        const engine::Template& t = items[static_cast<size_t>(randomIndex(items))];
        place(t, "generateWall", angleStep * static_cast<float>(j),
              static_cast<float>(i) * 360.0f / static_cast<float>(p));
      }
    }
  }
}

void Generator::generateWallOrdenado(const std::vector<engine::Template>& items, int nn) {
  if (!begin("generateWallOrdenado", items.size())) {
    return;
  }
  // The cursor may come from a pool of another size or stand one past the end, so it is checked
  // before use. With three templates, successive calls use 0, 1, 2 and 0 again, each for the whole
  // segment.
  if (ii >= static_cast<int>(items.size()) || ii < 0) {
    ii = 0;
  }
  const engine::Template& t = items[static_cast<size_t>(ii)];
  const int c = pipe->CurveSegmentCount();
  const int p = pipe->pipeSegmentCount;
  const int lanes = wallLanes(p, nn);
  for (int j = 0; j < c - 1; j += 10) {
    for (int i = 0; i < lanes; ++i) {
      if (i % 2 == 1) {
        place(t, "generateWallOrdenado", angleStep * static_cast<float>(j),
              static_cast<float>(i) * 360.0f / static_cast<float>(p));
      }
    }
  }
  ++ii;
}

void Generator::generateDoubles(const std::vector<engine::Template>& items) {
  if (!begin("generateDoubles", items.size())) {
    return;
  }
  const int c = pipe->CurveSegmentCount();
  const int p = pipe->pipeSegmentCount;
  for (int j = 0; j < c - 1; j += 10) {
    // The last lane stays empty. Of 10 lanes, the even ones 0 to 8 go at ring j and the odd ones 1
    // to 7 three rings further on.
    for (int i = 0; i < p - 1; ++i) {
      const engine::Template& t = items[static_cast<size_t>(randomIndex(items))];
      const float ring = static_cast<float>(i) * 360.0f / static_cast<float>(p);
      if (i % 2 == 0) {
        place(t, "generateDoubles", angleStep * static_cast<float>(j), ring);
      } else {
        place(t, "generateDoubles", angleStep * static_cast<float>(j + 3), ring);
      }
    }
  }
}

void Generator::generateSingle(const std::vector<engine::Template>& items) {
  if (!begin("generateSingle", items.size())) {
    return;
  }
  const int p = pipe->pipeSegmentCount;
  const engine::Template& t = items[static_cast<size_t>(randomIndex(items))];
  // The ring angle comes to 360 degrees for any lane count, a full turn. The item sits at the very
  // start of the curve, so a clearArc above 0 leaves it out.
  place(t, "generateSingle", 0.0f, static_cast<float>(p) * 360.0f / static_cast<float>(p));
}

void Generator::generateSingleSinle(const engine::Template& item1) {
  // The size of 1 stands for the one template passed in; place() checks whether it builds
  // anything.
  if (!begin("generateSingleSinle", 1)) {
    return;
  }
  const int p = pipe->pipeSegmentCount;
  place(item1, "generateSingleSinle", 0.0f, static_cast<float>(p) * 360.0f / static_cast<float>(p));
}

void Generator::generateSpiral(const std::vector<engine::Template>& items, int ringsLeft) {
  if (!begin("generateSpiral", items.size())) {
    return;
  }
  // Each spiral winds opposite to the one before. generateSpiralSingle() flips the same member, so
  // the two kinds alternate together.
  direction = direction == 1.0f ? -1.0f : 1.0f;
  const int c = pipe->CurveSegmentCount();
  const int p = pipe->pipeSegmentCount;
  const int rings = spiralRings(c, ringsLeft);
  for (int i = 0; i < rings; ++i) {
    const engine::Template& t = items[static_cast<size_t>(randomIndex(items))];
    // The spiral starts half way round and moves one lane per ring. With 20 lanes it starts at 180
    // degrees, and ring 2 is at 216 or 144. Lanes are not wrapped, so long spirals pass angles
    // above 360 or below 0.
    const float lane = direction * static_cast<float>(i) + static_cast<float>(p / 2);
    place(t, "generateSpiral", angleStep * static_cast<float>(i),
          lane * 360.0f / static_cast<float>(p));
  }
}

void Generator::generateSpiralSingle(const engine::Template& item0, int ringsLeft) {
  if (!begin("generateSpiralSingle", 1)) {
    return;
  }
  direction = direction == 1.0f ? -1.0f : 1.0f;
  const int c = pipe->CurveSegmentCount();
  const int p = pipe->pipeSegmentCount;
  const int rings = spiralRings(c, ringsLeft);
  for (int i = 0; i < rings; ++i) {
    const float lane = direction * static_cast<float>(i) + static_cast<float>(p / 2);
    place(item0, "generateSpiralSingle", angleStep * static_cast<float>(i),
          lane * 360.0f / static_cast<float>(p));
  }
}

void Generator::spawnVisualRandom(const std::vector<engine::Template>& items) {
  if (!begin("spawnVisualRandom", items.size())) {
    return;
  }
  decorate(items[static_cast<size_t>(randomIndex(items))], "spawnVisualRandom", true);
}

void Generator::spawnVisual(const std::vector<engine::Template>& items) {
  if (!begin("spawnVisual", items.size())) {
    return;
  }
  // As with ii, the cursor is brought into range before use and advanced after it, so a shorter
  // pool starts from its first template.
  if (v >= static_cast<int>(items.size()) || v < 0) {
    v = 0;
  }
  decorate(items[static_cast<size_t>(v)], "spawnVisual", true);
  ++v;
}

void Generator::spawnVisualCenteredRandom(const std::vector<engine::Template>& items) {
  if (!begin("spawnVisualCenteredRandom", items.size())) {
    return;
  }
  decorate(items[static_cast<size_t>(randomIndex(items))], "spawnVisualCenteredRandom", false);
}

void Generator::spawnVisualCentered(const std::vector<engine::Template>& items) {
  if (!begin("spawnVisualCentered", items.size())) {
    return;
  }
  // Centred decorations have a cursor of their own, so they advance independently of those on the
  // rim.
  if (vv >= static_cast<int>(items.size()) || vv < 0) {
    vv = 0;
  }
  decorate(items[static_cast<size_t>(vv)], "spawnVisualCentered", false);
  ++vv;
}

void Generator::decorate(const engine::Template& tmpl, const char* by, bool onRim) {
  engine::GameObject* o = placeDecoration(tmpl, by);
  if (o == nullptr) {
    return;
  }
  // On the rim the object is moved out by the curve radius and its rotation is reset; a centred
  // one sits at the segment's origin and keeps the rotation it was created with.
  if (onRim) {
    o->transform().setLocalPosition({0.0f, pipe->CurveRadius(), 0.0f});
    o->transform().setLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  } else {
    o->transform().setLocalPosition(glm::vec3(0.0f));
  }
  decorationDone(tmpl, by, *o);
}

// begin() runs first, so the recorder is told of the call even when there is no template.
void Generator::spawnEffect(const engine::Template& item) {
  // The effect is optional: without a template the call places nothing.
  if (!begin("spawnEffect", 1) || !item) {
    return;
  }
  // Half the rings times the angle step is the middle of the curve. place() returns null if
  // clearArc reaches beyond that, and then there is nothing to remove later.
  const float curveRotation = static_cast<float>(pipe->CurveSegmentCount()) * 0.5f * angleStep;
  if (PipeItem* effect = place(item, "spawnEffect", curveRotation, 0.0f)) {
    scene().destroy(effect->gameObject(), 0.5f);
  }
}
