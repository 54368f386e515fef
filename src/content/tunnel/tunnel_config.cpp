#include "content/tunnel/tunnel_config.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "content/tunnel/item_templates.h"
#include "content/tunnel/json_value.h"
#include "engine/io/file_io.h"

namespace content {
namespace {

// Limits that keep a bad file from asking for absurd amounts of memory or work per segment.
constexpr int kMaxPipeSegmentCount = 360;
constexpr int kMaxCurveSegmentCount = 10000;
constexpr int kMaxPipeCount = 1000;
constexpr int kMaxPoolSize = 1000;

const char* const kPoolNames[] = {"p1", "visuals1", "Centered", "singleItems"};

struct CallForm {
  const char* name;
  bool items;  // takes a pool
  bool nn;     // takes nn
  bool ii;     // takes ii (rings left out)
  bool item;   // takes one template {pool, index}
};

const CallForm kCalls[] = {
    {"genLevelRandom", false, false, false, false},
    {"spawnEffect", false, false, false, false},
    {"generateRandom", true, false, false, false},
    {"generateDoubles", true, false, false, false},
    {"generateSingle", true, false, false, false},
    {"spawnVisualRandom", true, false, false, false},
    {"spawnVisual", true, false, false, false},
    {"spawnVisualCenteredRandom", true, false, false, false},
    {"spawnVisualCentered", true, false, false, false},
    {"generateWall", true, true, false, false},
    {"generateWallOrdenado", true, true, false, false},
    {"generateSpiral", true, false, true, false},
    {"generateSingleSinle", false, false, false, true},
    {"generateSpiralSingle", false, false, true, true},
};

const CallForm* findCall(const std::string& name) {
  for (const CallForm& c : kCalls) {
    if (name == c.name) {
      return &c;
    }
  }
  return nullptr;
}

bool isPoolName(const std::string& name) {
  return std::find(std::begin(kPoolNames), std::end(kPoolNames), name) != std::end(kPoolNames);
}

std::string formatNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Reads fields of one JSON object, remembering the first problem.
class Reader {
 public:
  Reader(const JsonValue& object, std::string path, std::string& error)
      : object_(object), path_(std::move(path)), error_(error) {}

  bool ok() const { return ok_; }
  std::string field(const std::string& key) const { return path_ + "." + key; }

  bool fail(const std::string& key, const std::string& what) {
    if (ok_) {
      error_ = (key.empty() ? path_ : field(key)) + ": " + what;
      ok_ = false;
    }
    return false;
  }
  bool isObject() {
    if (!object_.isObject()) {
      return fail("", std::string("must be an object, not ") + JsonValue::typeName(object_.type()));
    }
    return true;
  }
  // Unknown keys are mistakes (a misspelt key would silently keep its default).
  void onlyKeys(std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : object_.members()) {
      (void)value;
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) {
        fail(key, "unknown key");
      }
    }
  }
  const JsonValue* get(const std::string& key) const { return object_.find(key); }

  void number(const std::string& key, float& out) {
    const JsonValue* v = get(key);
    if (v == nullptr || !ok_) {
      return;
    }
    if (!v->isNumber()) {
      fail(key, std::string("must be a number, not ") + JsonValue::typeName(v->type()));
      return;
    }
    const double d = v->asNumber();
    if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) {
      fail(key, "number out of range");
      return;
    }
    out = static_cast<float>(d);
  }
  void integer(const std::string& key, int& out) {
    const JsonValue* v = get(key);
    if (v == nullptr || !ok_) {
      return;
    }
    if (!v->isInteger() || v->asInteger() < std::numeric_limits<int>::min() ||
        v->asInteger() > std::numeric_limits<int>::max()) {
      fail(key, v->isNumber()
                    ? "must be a whole number, not " + formatNumber(v->asNumber())
                    : std::string("must be a whole number, not ") + JsonValue::typeName(v->type()));
      return;
    }
    out = static_cast<int>(v->asInteger());
  }
  void boolean(const std::string& key, bool& out) {
    const JsonValue* v = get(key);
    if (v == nullptr || !ok_) {
      return;
    }
    if (!v->isBool()) {
      fail(key, std::string("must be true or false, not ") + JsonValue::typeName(v->type()));
      return;
    }
    out = v->asBool();
  }
  void text(const std::string& key, std::string& out) {
    const JsonValue* v = get(key);
    if (v == nullptr || !ok_) {
      return;
    }
    if (!v->isString()) {
      fail(key, std::string("must be a string, not ") + JsonValue::typeName(v->type()));
      return;
    }
    out = v->asString();
  }
  void colour(const std::string& key, glm::vec3& out) {
    std::string s;
    text(key, s);
    if (!ok_ || get(key) == nullptr) {
      return;
    }
    auto hex = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    if (s.size() != 7 || s[0] != '#') {
      fail(key, "must be a colour \"#RRGGBB\", not \"" + s + "\"");
      return;
    }
    glm::vec3 c{};
    for (int k = 0; k < 3; ++k) {
      const int hi = hex(s[static_cast<size_t>(1 + 2 * k)]);
      const int lo = hex(s[static_cast<size_t>(2 + 2 * k)]);
      if (hi < 0 || lo < 0) {
        fail(key, "must be a colour \"#RRGGBB\", not \"" + s + "\"");
        return;
      }
      c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    out = c;
  }

 private:
  const JsonValue& object_;
  std::string path_;
  std::string& error_;
  bool ok_ = true;
};

bool readPool(Reader& r, const std::string& key, PoolForm form,
              const std::vector<std::string>& known, std::optional<std::vector<std::string>>& out) {
  const JsonValue* v = r.get(key);
  if (v == nullptr || v->isNull()) {
    out.reset();
    return true;
  }
  std::vector<std::string> names;
  if (form == PoolForm::Sizes) {
    if (!v->isInteger() || v->asInteger() < 0 || v->asInteger() > kMaxPoolSize) {
      return r.fail(key,
                    "must be a pool size from 0 to " + std::to_string(kMaxPoolSize) + " or null");
    }
    for (int64_t i = 0; i < v->asInteger(); ++i) {
      names.push_back(key + "#" + std::to_string(i));
    }
  } else {
    if (!v->isArray()) {
      return r.fail(key, std::string("must be an array of template names, not ") +
                             JsonValue::typeName(v->type()));
    }
    for (size_t i = 0; i < v->items().size(); ++i) {
      const JsonValue& item = v->items()[i];
      const std::string where = key + "[" + std::to_string(i) + "]";
      if (!item.isString()) {
        return r.fail(
            where, std::string("must be a template name, not ") + JsonValue::typeName(item.type()));
      }
      if (!known.empty() && std::find(known.begin(), known.end(), item.asString()) == known.end()) {
        return r.fail(where, "unknown item template \"" + item.asString() + "\"");
      }
      names.push_back(item.asString());
    }
  }
  out = std::move(names);
  return true;
}

bool readCall(const JsonValue& entry, const std::string& path, std::string& error,
              GenerateCall& out) {
  Reader r(entry, path, error);
  if (!r.isObject()) {
    return false;
  }
  r.onlyKeys({"call", "items", "nn", "ii", "item"});
  if (r.get("call") == nullptr) {
    return r.fail("call", "missing");
  }
  r.text("call", out.call);
  if (!r.ok()) {
    return false;
  }
  const CallForm* form = findCall(out.call);
  if (form == nullptr) {
    return r.fail("call", "unknown generator operation \"" + out.call + "\"");
  }
  auto requireIf = [&](bool needed, const char* key) {
    if (needed && r.get(key) == nullptr) {
      r.fail(key, std::string("missing (") + out.call + " needs it)");
    } else if (!needed && r.get(key) != nullptr) {
      r.fail(key, std::string("not used by ") + out.call);
    }
  };
  requireIf(form->items, "items");
  requireIf(form->nn, "nn");
  requireIf(form->ii, "ii");
  requireIf(form->item, "item");
  r.text("items", out.items);
  r.integer("nn", out.nn);
  r.integer("ii", out.ii);
  if (!r.ok()) {
    return false;
  }
  if (form->items && !isPoolName(out.items)) {
    return r.fail("items",
                  "unknown pool \"" + out.items + "\" (p1, visuals1, Centered or singleItems)");
  }
  if (form->item) {
    Reader ir(*r.get("item"), r.field("item"), error);
    if (!ir.isObject()) {
      return false;
    }
    ir.onlyKeys({"pool", "index"});
    if (ir.get("pool") == nullptr) {
      return ir.fail("pool", "missing");
    }
    if (ir.get("index") == nullptr) {
      return ir.fail("index", "missing");
    }
    ir.text("pool", out.item.pool);
    ir.integer("index", out.item.index);
    if (!ir.ok()) {
      return false;
    }
    if (!isPoolName(out.item.pool)) {
      return ir.fail("pool", "unknown pool \"" + out.item.pool + "\"");
    }
  }
  return r.ok();
}

}  // namespace

const std::vector<std::string>* TunnelConfig::pool(const std::string& name) const {
  if (name == "p1") return &p1;
  if (name == "visuals1") return &visuals1;
  if (name == "Centered") return Centered ? &*Centered : nullptr;
  if (name == "singleItems") return singleItems ? &*singleItems : nullptr;
  return nullptr;
}

std::optional<TunnelConfig> parseTunnelConfig(const JsonValue& section, PoolForm form,
                                              const std::vector<std::string>& knownTemplates,
                                              const std::string& fieldPrefix, std::string& error) {
  TunnelConfig config;
  Reader r(section, fieldPrefix, error);
  if (!r.isObject()) {
    return std::nullopt;
  }
  r.onlyKeys({"template", "pipeCount", "emptyPipeCount", "pools", "spwnEffect", "generateEvent",
              "palette"});
  if (const JsonValue* t = r.get("template")) {
    Reader tr(*t, r.field("template"), error);
    if (!tr.isObject()) {
      return std::nullopt;
    }
    tr.onlyKeys({"pipeRadius", "pipeSegmentCount", "ringDistance", "minCurveRadius",
                 "maxCurveRadius", "minCurveSegmentCount", "maxCurveSegmentCount", "inside"});
    SegmentShape& s = config.shape;
    tr.number("pipeRadius", s.pipeRadius);
    tr.integer("pipeSegmentCount", s.pipeSegmentCount);
    tr.number("ringDistance", s.ringDistance);
    tr.number("minCurveRadius", s.minCurveRadius);
    tr.number("maxCurveRadius", s.maxCurveRadius);
    tr.integer("minCurveSegmentCount", s.minCurveSegmentCount);
    tr.integer("maxCurveSegmentCount", s.maxCurveSegmentCount);
    tr.boolean("inside", s.inside);
    if (!tr.ok()) {
      return std::nullopt;
    }
  }
  r.integer("pipeCount", config.pipeCount);
  r.integer("emptyPipeCount", config.emptyPipeCount);
  if (!r.ok()) {
    return std::nullopt;
  }
  if (const JsonValue* p = r.get("pools")) {
    Reader pr(*p, r.field("pools"), error);
    if (!pr.isObject()) {
      return std::nullopt;
    }
    pr.onlyKeys({"p1", "visuals1", "Centered", "singleItems"});
    std::optional<std::vector<std::string>> p1;
    std::optional<std::vector<std::string>> visuals1;
    if (!pr.ok() || !readPool(pr, "p1", form, knownTemplates, p1) ||
        !readPool(pr, "visuals1", form, knownTemplates, visuals1) ||
        !readPool(pr, "Centered", form, knownTemplates, config.Centered) ||
        !readPool(pr, "singleItems", form, knownTemplates, config.singleItems)) {
      return std::nullopt;
    }
    config.p1 = p1.value_or(std::vector<std::string>{});
    config.visuals1 = visuals1.value_or(std::vector<std::string>{});
  }
  if (const JsonValue* e = r.get("spwnEffect")) {
    if (form == PoolForm::Sizes && e->isBool()) {
      config.spwnEffect = e->asBool() ? "SpwnEffect" : "";
    } else if (e->isNull()) {
      config.spwnEffect.clear();
    } else if (e->isString()) {
      config.spwnEffect = e->asString();
      if (!knownTemplates.empty() && !config.spwnEffect.empty() &&
          std::find(knownTemplates.begin(), knownTemplates.end(), config.spwnEffect) ==
              knownTemplates.end()) {
        r.fail("spwnEffect", "unknown item template \"" + config.spwnEffect + "\"");
        return std::nullopt;
      }
    } else {
      r.fail("spwnEffect",
             form == PoolForm::Sizes
                 ? std::string("must be true or false, not ") + JsonValue::typeName(e->type())
                 : std::string("must be a template name or null, not ") +
                       JsonValue::typeName(e->type()));
      return std::nullopt;
    }
  } else if (form == PoolForm::Sizes) {
    config.spwnEffect = "SpwnEffect";  // plans have the effect unless they say otherwise
  }
  if (const JsonValue* g = r.get("generateEvent")) {
    if (!g->isArray()) {
      r.fail("generateEvent",
             std::string("must be an array of callbacks, not ") + JsonValue::typeName(g->type()));
      return std::nullopt;
    }
    config.generateEvent.clear();
    for (size_t i = 0; i < g->items().size(); ++i) {
      GenerateCall call;
      if (!readCall(g->items()[i], r.field("generateEvent") + "[" + std::to_string(i) + "]", error,
                    call)) {
        return std::nullopt;
      }
      config.generateEvent.push_back(std::move(call));
    }
  }
  if (const JsonValue* p = r.get("palette")) {
    Reader cr(*p, r.field("palette"), error);
    if (!cr.isObject()) {
      return std::nullopt;
    }
    TunnelPalette& c = config.palette;
    cr.onlyKeys({"panel", "edge", "light", "fog", "cube", "goldCube", "obstacle", "fire", "ray",
                 "crazy", "decor"});
    cr.colour("panel", c.panel);
    cr.colour("edge", c.edge);
    cr.colour("light", c.light);
    cr.colour("fog", c.fog);
    cr.colour("cube", c.cube);
    cr.colour("goldCube", c.goldCube);
    cr.colour("obstacle", c.obstacle);
    cr.colour("fire", c.fire);
    cr.colour("ray", c.ray);
    cr.colour("crazy", c.crazy);
    cr.colour("decor", c.decor);
    if (!cr.ok()) {
      return std::nullopt;
    }
  }
  if (!r.ok() || !validateTunnelConfig(config, fieldPrefix, error)) {
    return std::nullopt;
  }
  return config;
}

bool validateTunnelConfig(const TunnelConfig& config, const std::string& fieldPrefix,
                          std::string& error) {
  auto fail = [&](const std::string& field, const std::string& what) {
    error = fieldPrefix + "." + field + ": " + what;
    return false;
  };
  const SegmentShape& s = config.shape;
  const auto num = [](double v) { return formatNumber(v); };
  if (!(s.pipeRadius > 0.0f) || !std::isfinite(s.pipeRadius)) {
    return fail("template.pipeRadius", "must be above 0 (got " + num(s.pipeRadius) + ")");
  }
  if (s.pipeSegmentCount < 3 || s.pipeSegmentCount > kMaxPipeSegmentCount) {
    return fail("template.pipeSegmentCount", "must be from 3 to " +
                                                 std::to_string(kMaxPipeSegmentCount) + " (got " +
                                                 std::to_string(s.pipeSegmentCount) + ")");
  }
  if (!(s.ringDistance > 0.0f) || !std::isfinite(s.ringDistance)) {
    return fail("template.ringDistance", "must be above 0 (got " + num(s.ringDistance) + ")");
  }
  if (!(s.minCurveRadius > 0.0f) || !std::isfinite(s.minCurveRadius)) {
    return fail("template.minCurveRadius", "must be above 0 (got " + num(s.minCurveRadius) + ")");
  }
  if (!(s.maxCurveRadius >= s.minCurveRadius) || !std::isfinite(s.maxCurveRadius)) {
    return fail("template.maxCurveRadius", "must not be below minCurveRadius " +
                                               num(s.minCurveRadius) + " (got " +
                                               num(s.maxCurveRadius) + "): the range is empty");
  }
  if (s.minCurveSegmentCount < 1 || s.minCurveSegmentCount > kMaxCurveSegmentCount) {
    return fail("template.minCurveSegmentCount",
                "must be from 1 to " + std::to_string(kMaxCurveSegmentCount) + " (got " +
                    std::to_string(s.minCurveSegmentCount) + ")");
  }
  if (s.maxCurveSegmentCount < s.minCurveSegmentCount ||
      s.maxCurveSegmentCount > kMaxCurveSegmentCount) {
    return fail("template.maxCurveSegmentCount",
                "must be from minCurveSegmentCount " + std::to_string(s.minCurveSegmentCount) +
                    " to " + std::to_string(kMaxCurveSegmentCount) + " (got " +
                    std::to_string(s.maxCurveSegmentCount) + ")");
  }
  if (config.pipeCount < 3 || config.pipeCount > kMaxPipeCount) {
    return fail("pipeCount", "must be from 3 to " + std::to_string(kMaxPipeCount) + " (got " +
                                 std::to_string(config.pipeCount) + ")");
  }
  if (config.emptyPipeCount < 0) {
    return fail("emptyPipeCount",
                "must not be negative (got " + std::to_string(config.emptyPipeCount) + ")");
  }
  if (config.p1.empty()) {
    return fail("pools.p1", "must hold at least one template");
  }
  if (config.visuals1.empty()) {
    return fail("pools.visuals1", "must hold at least one template");
  }
  for (size_t i = 0; i < config.generateEvent.size(); ++i) {
    const GenerateCall& call = config.generateEvent[i];
    const std::string where = "generateEvent[" + std::to_string(i) + "]";
    const CallForm* form = findCall(call.call);
    if (form == nullptr) {
      return fail(where + ".call", "unknown generator operation \"" + call.call + "\"");
    }
    if (form->items) {
      const auto* pool = config.pool(call.items);
      if (!isPoolName(call.items)) {
        return fail(where + ".items", "unknown pool \"" + call.items + "\"");
      }
      if (pool == nullptr || pool->empty()) {
        return fail(where + ".items",
                    "pool " + call.items + " is empty: there is no template to draw from");
      }
    }
    if (form->item) {
      const auto* pool = config.pool(call.item.pool);
      const int size = pool == nullptr ? 0 : static_cast<int>(pool->size());
      if (call.item.index < 0 || call.item.index >= size) {
        return fail(where + ".item.index", "must be below the size " + std::to_string(size) +
                                               " of pool " + call.item.pool + " (got " +
                                               std::to_string(call.item.index) + ")");
      }
    }
  }
  return true;
}

std::optional<TunnelConfig> loadTunnelConfigFile(const std::string& path, std::string& error) {
  // A FIFO, a folder or a symlink loop in place of the file is refused without blocking.
  const engine::io::ReadResult file = engine::io::readRegularFile(path, kMaxLevelFileBytes);
  if (!file.ok()) {
    error = file.status.message;
    return std::nullopt;
  }
  std::string parseError;
  const auto doc = JsonValue::parse(file.bytes, parseError);
  if (!doc) {
    error = path + ": not valid JSON (" + parseError + ")";
    return std::nullopt;
  }
  if (!doc->isObject()) {
    error =
        path + ": must hold an object with named sections, not " + JsonValue::typeName(doc->type());
    return std::nullopt;
  }
  const JsonValue* section = doc->find("tunnel");
  if (section == nullptr) {
    error = path + ": tunnel: missing";
    return std::nullopt;
  }
  std::string fieldError;
  auto config =
      parseTunnelConfig(*section, PoolForm::Names, itemTemplateNames(), "tunnel", fieldError);
  if (!config) {
    error = path + ": " + fieldError;
  }
  return config;
}

}  // namespace content
