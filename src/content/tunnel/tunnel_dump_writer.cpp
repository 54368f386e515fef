/*
 * Turns a tunnel's configuration, counters, recorded set-ups and live chain into JSON, straight
 * into the caller's writer. The small member overloads print one name and value each, and the
 * larger functions nest them. writeSetup mixes a recorded Setup with the present values of its
 * segment, and writeState reads the chain as it stands, so both have to be called before the chain
 * moves on. writeState adds a member to an object the caller has open, while writeConfig,
 * writeCounters and writeSetup each write a whole object.
 */
#include "content/tunnel/tunnel_dump_writer.h"

#include <cmath>

#include "content/tunnel/generate_calls.h"
#include "engine/game_object.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "tunnel/generator.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

namespace content {
namespace {

using engine::io::JsonWriter;

// One member "name": value, the value written as its type says (floats with 9 digits).
void member(JsonWriter& w, const char* name, float v) {
  w.key(name);
  w.number(v);
}
void member(JsonWriter& w, const char* name, int64_t v) {
  w.key(name);
  w.value(v);
}
// Without this overload an int would convert equally well to float, int64_t and bool, and the call
// would be ambiguous.
void member(JsonWriter& w, const char* name, int v) { member(w, name, int64_t{v}); }
void member(JsonWriter& w, const char* name, bool v) {
  w.key(name);
  w.value(v);
}
// Needed for string literals: a pointer converts to bool in preference to std::string, so without
// this overload a text would be written as true.
void member(JsonWriter& w, const char* name, const char* v) {
  w.key(name);
  w.value(v);
}
void member(JsonWriter& w, const char* name, const std::string& v) {
  w.key(name);
  w.value(v);
}

void writeVec(JsonWriter& w, const glm::vec3& v) {
  w.beginArray();
  w.number(v.x);
  w.number(v.y);
  w.number(v.z);
  w.endArray();
}

// Components are named, so a reader need not know whether w comes first or last.
void writeRot(JsonWriter& w, const glm::quat& q) {
  w.beginObject();
  member(w, "w", q.w);
  member(w, "x", q.x);
  member(w, "y", q.y);
  member(w, "z", q.z);
  w.endObject();
}

// Keeps an absent pool apart from an empty one: nullptr gives null, an empty pool gives 0, and
// three names give 3.
void writePool(JsonWriter& w, const char* name, const std::vector<std::string>* pool) {
  w.key(name);
  if (pool == nullptr) {
    w.null();
  } else {
    w.value(static_cast<int64_t>(pool->size()));
  }
}

}  // namespace

// Reads the statics at the moment of the call, so the place of the call in a run decides what the
// dump shows.
void writeCounters(JsonWriter& w) {
  w.beginObject();
  member(w, "x", Generator::x);
  member(w, "v", Generator::v);
  member(w, "vv", Generator::vv);
  member(w, "ii", Generator::ii);
  w.endObject();
}

void writeConfig(JsonWriter& w, const TunnelConfig& c) {
  w.beginObject();
  w.key("template");
  w.beginObject();
  member(w, "pipeRadius", c.shape.pipeRadius);
  member(w, "pipeSegmentCount", c.shape.pipeSegmentCount);
  member(w, "ringDistance", c.shape.ringDistance);
  member(w, "minCurveRadius", c.shape.minCurveRadius);
  member(w, "maxCurveRadius", c.shape.maxCurveRadius);
  member(w, "minCurveSegmentCount", c.shape.minCurveSegmentCount);
  member(w, "maxCurveSegmentCount", c.shape.maxCurveSegmentCount);
  member(w, "inside", c.shape.inside);
  w.endObject();
  member(w, "pipeCount", c.pipeCount);
  member(w, "emptyPipeCount", c.emptyPipeCount);
  member(w, "startClearDistance", c.startClearDistance);
  w.key("pools");
  w.beginObject();
  // p1 and visuals1 exist in every configuration, so their addresses are taken directly; the two
  // optional pools go through pool(), which gives nullptr when they are absent.
  writePool(w, "p1", &c.p1);
  writePool(w, "visuals1", &c.visuals1);
  writePool(w, "Centered", c.pool("Centered"));
  writePool(w, "singleItems", c.pool("singleItems"));
  w.endObject();
  member(w, "spwnEffect", !c.spwnEffect.empty());
  w.key("generateEvent");
  w.beginArray();
  for (const GenerateCall& call : c.generateEvent) {
    w.beginObject();
    member(w, "call", call.call);
    if (!call.items.empty()) {
      member(w, "items", call.items);
    }
    // The form tells which arguments this call takes, so an nn or ii that the call does not use is
    // left out instead of showing its default 0. An unknown call has no form and gets none of the
    // three.
    const GenerateCallForm* form = findGenerateCall(call.call);
    if (form != nullptr && form->nn) {
      member(w, "nn", call.nn);
    }
    if (form != nullptr && form->ii) {
      member(w, "ii", call.ii);
    }
    if (form != nullptr && form->item) {
      w.key("item");
      w.beginObject();
      member(w, "pool", call.item.pool);
      member(w, "index", call.item.index);
      w.endObject();
    }
    w.endObject();
  }
  w.endArray();
  w.endObject();
}

// setup.pipe must not be null. Curve values and mesh come from the segment as it is now, the rest
// from the record, so the two agree only until the segment is set up again.
void writeSetup(JsonWriter& w, const PoolIndex& pools, const Setup& s, bool mesh,
                bool destroyedChildren) {
  const Pipe& p = *s.pipe;
  w.newline();
  w.beginObject();
  member(w, "pool", poolIndexOf(pools, &p));
  w.key("draws");
  w.beginArray();
  for (const Draw& d : s.draws) {
    w.beginObject();
    member(w, "kind", d.isInt ? "int" : "float");
    w.key("lo");
    // Both kinds of draw are stored as double, and isInt picks the way back: an int 7 is written
    // as the integer 7, and a float that was widened to double returns to the same float.
    d.isInt ? w.value(static_cast<int64_t>(d.lo)) : w.number(static_cast<float>(d.lo));
    w.key("hi");
    d.isInt ? w.value(static_cast<int64_t>(d.hi)) : w.number(static_cast<float>(d.hi));
    w.key("value");
    d.isInt ? w.value(static_cast<int64_t>(d.value)) : w.number(static_cast<float>(d.value));
    member(w, "seq", d.seq);
    w.endObject();
  }
  w.endArray();
  member(w, "curveRadius", p.CurveRadius());
  member(w, "curveSegmentCount", p.CurveSegmentCount());
  member(w, "curveAngle", p.CurveAngle());
  member(w, "relativeRotation", p.RelativeRotation());
  w.key("alignedTo");
  // null means that no alignment was recorded for this set-up, which differs from -1, a segment
  // the pool never held.
  if (s.alignedTo != nullptr) {
    w.value(poolIndexOf(pools, s.alignedTo));
  } else {
    w.null();
  }
  member(w, "withItems", s.withItems);
  // Readers have to test withItems before they look for angleStep.
  if (s.withItems) {
    member(w, "angleStep", s.angleStep);
  }
  w.key("calls");
  w.beginArray();
  for (const auto& c : s.calls) {
    w.value(c);
  }
  w.endArray();
  w.key("generator");
  // Taken from the record and not from the statics, because one step can hold several set-ups and
  // the later ones may have moved the counters on.
  w.beginObject();
  member(w, "x", s.generator.x);
  member(w, "v", s.generator.v);
  member(w, "vv", s.generator.vv);
  member(w, "ii", s.generator.ii);
  member(w, "tipo", s.generator.tipo);
  member(w, "direction", s.generator.direction);
  w.endObject();
  if (destroyedChildren) {
    member(w, "destroyedChildren", s.destroyedChildren);
  }
  w.key("objects");
  w.beginArray();
  for (const Placed& o : s.objects) {
    w.beginObject();
    member(w, "pool", o.pool);
    member(w, "index", o.index);
    member(w, "by", o.by);
    // Objects come in two shapes: those placed by angles give both angles and a pose without a
    // position, the others give their own local position and rotation.
    if (o.withAngles) {
      member(w, "curveRotation", o.curveRotation);
      member(w, "ringRotation", o.ringRotation);
      if (o.by == "spawnEffect") {
        // The value is this literal and is not read from the object, so a different lifetime set
        // elsewhere would not show up here.
        member(w, "destroyAfter", 0.5f);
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
    // Stands in when the segment has no renderer or no mesh, so the dump shows zero counts and
    // empty arrays. It is static because m refers to it beyond the line that picks it.
    static const engine::Mesh kEmpty;
    const engine::Mesh& m = renderer != nullptr && renderer->mesh ? *renderer->mesh : kEmpty;
    w.key("mesh");
    w.beginObject();
    member(w, "vertexCount", static_cast<int64_t>(m.vertices().size()));
    // Counts the entries of a flat index list and not triangles: a quad made of two triangles adds
    // 6.
    member(w, "indexCount", static_cast<int64_t>(m.triangles().size()));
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

// The caller must have an object open, since this begins with a key. Both pipeSystem and world are
// dereferenced untested, so the tunnel has to be built.
void writeState(JsonWriter& w, const TunnelObjects& tunnel, const PoolIndex& pools,
                const Pipe* current) {
  const PipeSystem& chain = *tunnel.pipeSystem;
  const engine::Transform& world = tunnel.world->transform();
  w.key("state");
  w.beginObject();
  member(w, "NPipes", chain.NPipes);
  member(w, "current", poolIndexOf(pools, current));
  w.key("chain");
  w.beginObject();
  w.key("localPosition");
  writeVec(w, chain.transform().localPosition());
  w.key("localRotation");
  writeRot(w, chain.transform().localRotation());
  w.endObject();
  w.key("pipes");
  w.beginArray();
  // Goes in the chain's present order, and pool tells which segment stands at each place.
  for (const Pipe* p : chain.pipes) {
    const engine::Transform& t = p->transform();
    // std::sin and std::cos below take radians, while CurveAngle is in degrees.
    const float a = p->CurveAngle() / kDegreesPerRadian;
    const float r = p->CurveRadius();
    // World space is the frame of the chain's parent.
    auto point = [&](const glm::vec3& local) {
      // Goes up to world space and back down into the parent's frame, so the parent's own pose
      // cancels out.
      return world.inverseTransformPoint(t.transformPoint(local));
    };
    auto direction = [&](const glm::vec3& local) {
      // Directions need just the rotation undone; taking the parent's position into account would
      // bend the axis.
      return glm::inverse(world.rotation()) * t.transformDirection(local);
    };
    w.beginObject();
    member(w, "pool", poolIndexOf(pools, p));
    w.key("position");
    writeVec(w, t.localPosition());
    w.key("rotation");
    writeRot(w, t.localRotation());
    w.key("firstRing");
    w.beginObject();
    w.key("centre");
    // In the segment's own frame the curve's centre is the origin and the first ring lies at angle
    // 0, which puts its centre r up the y axis with the tube heading along x.
    writeVec(w, point({0.0f, r, 0.0f}));
    w.key("axis");
    writeVec(w, direction({1.0f, 0.0f, 0.0f}));
    w.endObject();
    w.key("lastRing");
    w.beginObject();
    w.key("centre");
    // The same arc at its end angle, with the axis as the unit tangent there. For r = 20 and 90
    // degrees the centre is (20, 0, 0) and the axis (0, -1, 0); for angle 0 both equal the first
    // ring's values.
    writeVec(w, point({r * std::sin(a), r * std::cos(a), 0.0f}));
    w.key("axis");
    writeVec(w, direction({std::cos(a), -std::sin(a), 0.0f}));
    w.endObject();
    w.endObject();
  }
  w.endArray();
  w.endObject();
}

}  // namespace content
