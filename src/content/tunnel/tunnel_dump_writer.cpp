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

void writePool(JsonWriter& w, const char* name, const std::vector<std::string>* pool) {
  w.key(name);
  if (pool == nullptr) {
    w.null();
  } else {
    w.value(static_cast<int64_t>(pool->size()));
  }
}

}  // namespace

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
    const GenerateCallForm* form = findGenerateCall(call.call);
    if (form != nullptr && form->nn) {
      w.key("nn");
      w.value(call.nn);
    }
    if (form != nullptr && form->ii) {
      w.key("ii");
      w.value(call.ii);
    }
    if (form != nullptr && form->item) {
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

void writeSetup(JsonWriter& w, const PoolIndex& pools, const Setup& s, bool mesh) {
  const Pipe& p = *s.pipe;
  w.newline();
  w.beginObject();
  w.key("pool");
  w.value(poolIndexOf(pools, &p));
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
    w.value(poolIndexOf(pools, s.alignedTo));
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

void writeState(JsonWriter& w, const TunnelObjects& tunnel, const PoolIndex& pools,
                const Pipe* current) {
  const PipeSystem& chain = *tunnel.pipeSystem;
  const engine::Transform& world = tunnel.world->transform();
  w.key("state");
  w.beginObject();
  w.key("NPipes");
  w.value(chain.NPipes);
  w.key("current");
  w.value(poolIndexOf(pools, current));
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
    w.value(poolIndexOf(pools, p));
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

}  // namespace content
