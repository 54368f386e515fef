/*
 * Reads a level file's tunnel section into a TunnelConfig and refuses it with a message naming the
 * field at fault. loadTunnelConfigFile reads the JSON, picks the "tunnel" section and passes it to
 * parseTunnelConfig, which checks types and names and then calls validateTunnelConfig for ranges
 * and for rules that span several fields. One error string is handed down through the nested
 * readers, and a failure ends the parse without returning a partial configuration. Validation can
 * also be called alone, so it repeats some of the parser's checks.
 */
#include "content/tunnel/tunnel_config.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "content/tunnel/generate_calls.h"
#include "content/tunnel/item_templates.h"
#include "engine/io/file_io.h"
#include "engine/io/json_fields.h"
#include "engine/io/utf8.h"

namespace content {
namespace {

using engine::io::Json;
using engine::io::JsonFields;
using engine::io::jsonTypeName;
using L = TunnelLimits;

// These names must agree with TunnelConfig::pool and with the keys parseTunnelConfig allows under
// "pools"; a name added in one place alone would be refused or not found in another.
const char* const kPoolNames[] = {"p1", "visuals1", "Centered", "singleItems"};

bool isPoolName(const std::string& name) {
  return std::find(std::begin(kPoolNames), std::end(kPoolNames), name) != std::end(kPoolNames);
}

std::string formatNumber(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// A name from a file, quoted for a message.
std::string quotedName(const std::string& text) {
  return "\"" + engine::io::toValidUtf8(text) + "\"";
}

// A colour "#RRGGBB" into linear 0..1 components.
void readColour(JsonFields& f, const char* key, glm::vec3& out) {
  std::string s;
  f.text(key, s);
  // An absent key leaves out at the value it came with, which is how a palette may name just some
  // colours. Once the reader has failed, later colours are not parsed either.
  if (!f.ok() || f.get(key) == nullptr) {
    return;
  }
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  const auto refuse = [&] { f.fail(key, "must be a colour \"#RRGGBB\", not " + quotedName(s)); };
  if (s.size() != 7 || s[0] != '#') {
    refuse();
    return;
  }
  glm::vec3 c{};
  // Digit pairs start at positions 1, 3 and 5, after the '#'. For "#FF8000" they are 255, 128 and
  // 0, which divided by 255 give 1.0, about 0.502 and 0.0.
  for (int k = 0; k < 3; ++k) {
    const int hi = hex(s[static_cast<size_t>(1 + 2 * k)]);
    const int lo = hex(s[static_cast<size_t>(2 + 2 * k)]);
    if (hi < 0 || lo < 0) {
      refuse();
      return;
    }
    c[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  // Assigned after all six digits have passed, so a bad colour leaves the caller's value whole.
  out = c;
}

// Reads one pool in either form: a list of template names, or just a size. A missing key and null
// both succeed and reset out, which discards a default the caller had there; an empty array or
// size 0 gives a present but empty pool instead. On failure out is left as it was.
bool readPool(JsonFields& r, const std::string& key, PoolForm form,
              const std::vector<std::string>& known, std::optional<std::vector<std::string>>& out) {
  const Json* v = r.get(key);
  if (v == nullptr || v->is_null()) {
    out.reset();
    return true;
  }
  std::vector<std::string> names;
  if (form == PoolForm::Sizes) {
    const auto size = JsonFields::wholeNumber(*v, 0, L::kMaxPoolSize);
    if (!size) {
      return r.fail(key, "must be a pool size from 0 to " + std::to_string(L::kMaxPoolSize) +
                             " or null, not " + JsonFields::describe(*v));
    }
    // A size has no names to offer, so placeholders are made from the key: "p1" with size 3 gives
    // "p1#0", "p1#1" and "p1#2". They are not looked up in known.
    for (int64_t i = 0; i < *size; ++i) {
      names.push_back(key + "#" + std::to_string(i));
    }
  } else {
    if (!v->is_array()) {
      return r.fail(key,
                    std::string("must be an array of template names, not ") + jsonTypeName(*v));
    }
    // Checked before the loop so that an oversized array is refused without copying its names.
    if (v->size() > static_cast<size_t>(L::kMaxPoolSize)) {
      return r.fail(key, "must hold at most " + std::to_string(L::kMaxPoolSize) +
                             " templates (got " + std::to_string(v->size()) + ")");
    }
    for (size_t i = 0; i < v->size(); ++i) {
      const Json& item = (*v)[i];
      const std::string where = key + "[" + std::to_string(i) + "]";
      if (!item.is_string()) {
        return r.fail(where, std::string("must be a template name, not ") + jsonTypeName(item));
      }
      const auto& name = item.get_ref<const std::string&>();
      // An empty known list turns this check off and accepts any string. The message carries the
      // entry's place, such as "p1[2]", since the same name may appear more than once.
      if (!known.empty() && std::find(known.begin(), known.end(), name) == known.end()) {
        return r.fail(where, "unknown item template " + quotedName(name));
      }
      names.push_back(name);
    }
  }
  out = std::move(names);
  return true;
}

// Reads one callback in two steps: the call name selects a GenerateCallForm, and the form then
// decides which arguments must be there and which must not. The pool contents are not visible
// here, so whether a named pool is filled and an index lies inside it is left to
// validateTunnelConfig.
bool readCall(const Json& entry, const std::string& path, std::string& error, GenerateCall& out) {
  JsonFields r(entry, path, error);
  if (!r.isObject()) {
    return false;
  }
  r.onlyKeys({"call", "items", "nn", "ii", "item"});
  if (!r.require("call")) {
    return false;
  }
  r.text("call", out.call);
  if (!r.ok()) {
    return false;
  }
  const GenerateCallForm* form = findGenerateCall(out.call);
  if (form == nullptr) {
    return r.fail("call", "unknown generator operation " + quotedName(out.call));
  }
  // Rejects a surplus argument as well as a missing one, so a misplaced key is reported instead of
  // being silently ignored. The failure is recorded in r and acted on at the r.ok() test after the
  // reads.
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
  // Counts of lanes and rings left out: negative ones would ask for more items than the
  // segment has room for.
  r.integer("nn", out.nn, 0, L::kMaxPipeSegmentCount);
  r.integer("ii", out.ii, 0, L::kMaxCurveSegmentCount);
  if (!r.ok()) {
    return false;
  }
  // Without this test a misspelt pool would look the same as an absent one later, because
  // TunnelConfig::pool returns null for both.
  if (form->items && !isPoolName(out.items)) {
    return r.fail("items", "unknown pool " + quotedName(out.items) +
                               " (p1, visuals1, Centered or singleItems)");
  }
  if (form->item) {
    // Dereferencing the lookup relies on requireIf: had "item" been missing while the form needs
    // it, the r.ok() test above would have returned already.
    JsonFields ir(*r.get("item"), r.field("item"), error);
    if (!ir.isObject()) {
      return false;
    }
    ir.onlyKeys({"pool", "index"});
    if (!ir.require("pool") || !ir.require("index")) {
      return false;
    }
    ir.text("pool", out.item.pool);
    // The upper bound is the last index of the largest pool allowed, not of the pool named here.
    ir.integer("index", out.item.index, 0, L::kMaxPoolSize - 1);
    if (!ir.ok()) {
      return false;
    }
    if (!isPoolName(out.item.pool)) {
      return ir.fail("pool", "unknown pool " + quotedName(out.item.pool));
    }
  }
  return r.ok();
}

}  // namespace

// Null means either an unknown name or an optional pool that is not set; callers that must tell
// them apart test isPoolName. The pointer refers into this configuration, so it must not outlive
// it or be kept across a change of the pool.
const std::vector<std::string>* TunnelConfig::pool(const std::string& name) const {
  if (name == "p1") return &p1;
  if (name == "visuals1") return &visuals1;
  if (name == "Centered") return Centered ? &*Centered : nullptr;
  if (name == "singleItems") return singleItems ? &*singleItems : nullptr;
  return nullptr;
}

// Starts from a default TunnelConfig and overwrites what the section names, so the keys here are
// optional unless validation refuses what is left. The form decides how pools and the spawn effect
// are written. An empty knownTemplates switches off the template name checks. The result is either
// a fully validated configuration or nullopt.
std::optional<TunnelConfig> parseTunnelConfig(const Json& section, PoolForm form,
                                              const std::vector<std::string>& knownTemplates,
                                              const std::string& fieldPrefix, std::string& error) {
  TunnelConfig config;
  JsonFields r(section, fieldPrefix, error);
  if (!r.isObject()) {
    return std::nullopt;
  }
  r.onlyKeys({"template", "pipeCount", "emptyPipeCount", "startClearDistance", "pools",
              "spwnEffect", "generateEvent", "palette", "tubePattern"});
  if (const Json* t = r.get("template")) {
    JsonFields tr(*t, r.field("template"), error);
    if (!tr.isObject()) {
      return std::nullopt;
    }
    tr.onlyKeys({"pipeRadius", "pipeSegmentCount", "ringDistance", "minCurveRadius",
                 "maxCurveRadius", "minCurveSegmentCount", "maxCurveSegmentCount", "inside"});
    // Template fields are read straight into the default shape and none is required. Just their
    // types are settled here; ranges such as a minimum above its maximum are left to
    // validateTunnelConfig.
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
  r.number("startClearDistance", config.startClearDistance);
  if (!r.ok()) {
    return std::nullopt;
  }
  if (const Json* p = r.get("pools")) {
    JsonFields pr(*p, r.field("pools"), error);
    if (!pr.isObject()) {
      return std::nullopt;
    }
    pr.onlyKeys({"p1", "visuals1", "Centered", "singleItems"});
    // These two pools are plain vectors in the configuration, so they are read through optionals.
    // Null or a missing key inside "pools" becomes an empty vector, which validation then refuses.
    // If the whole "pools" object is missing, the defaults stay.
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
  if (const Json* e = r.get("spwnEffect")) {
    // In the Sizes form a boolean stands in for a template name: true stores "SpwnEffect" and
    // false stores an empty string, which means no effect. Null also means no effect, in both
    // forms.
    if (form == PoolForm::Sizes && e->is_boolean()) {
      config.spwnEffect = e->get<bool>() ? "SpwnEffect" : "";
    } else if (e->is_null()) {
      config.spwnEffect.clear();
    } else if (e->is_string()) {
      config.spwnEffect = e->get<std::string>();
      // An empty string skips the lookup because it stands for no effect, not for a template.
      if (!knownTemplates.empty() && !config.spwnEffect.empty() &&
          std::find(knownTemplates.begin(), knownTemplates.end(), config.spwnEffect) ==
              knownTemplates.end()) {
        r.fail("spwnEffect", "unknown item template " + quotedName(config.spwnEffect));
        return std::nullopt;
      }
    } else {
      r.fail("spwnEffect",
             form == PoolForm::Sizes
                 ? std::string("must be true or false, not ") + jsonTypeName(*e)
                 : std::string("must be a template name or null, not ") + jsonTypeName(*e));
      return std::nullopt;
    }
  } else if (form == PoolForm::Sizes) {
    config.spwnEffect = "SpwnEffect";  // plans have the effect unless they say otherwise
  }
  if (const Json* g = r.get("generateEvent")) {
    if (!g->is_array()) {
      r.fail("generateEvent",
             std::string("must be an array of callbacks, not ") + jsonTypeName(*g));
      return std::nullopt;
    }
    if (g->size() > static_cast<size_t>(L::kMaxGenerateCalls)) {
      r.fail("generateEvent", "must hold at most " + std::to_string(L::kMaxGenerateCalls) +
                                  " callbacks (got " + std::to_string(g->size()) + ")");
      return std::nullopt;
    }
    // A given array replaces the default callbacks instead of extending them, so an empty array
    // leaves a tunnel with no callbacks.
    config.generateEvent.clear();
    for (size_t i = 0; i < g->size(); ++i) {
      GenerateCall call;
      if (!readCall((*g)[i], r.field("generateEvent") + "[" + std::to_string(i) + "]", error,
                    call)) {
        return std::nullopt;
      }
      // File order is kept: validation reports entries by this index, and bindGenerateEvent binds
      // them in the same order.
      config.generateEvent.push_back(std::move(call));
    }
  }
  if (const Json* p = r.get("palette")) {
    JsonFields cr(*p, r.field("palette"), error);
    if (!cr.isObject()) {
      return std::nullopt;
    }
    TunnelPalette& c = config.palette;
    cr.onlyKeys({"panel", "edge", "light", "fog", "cube", "goldCube", "obstacle", "fire", "ray",
                 "crazy", "decor"});
    readColour(cr, "panel", c.panel);
    readColour(cr, "edge", c.edge);
    readColour(cr, "light", c.light);
    readColour(cr, "fog", c.fog);
    readColour(cr, "cube", c.cube);
    readColour(cr, "goldCube", c.goldCube);
    readColour(cr, "obstacle", c.obstacle);
    readColour(cr, "fire", c.fire);
    readColour(cr, "ray", c.ray);
    readColour(cr, "crazy", c.crazy);
    readColour(cr, "decor", c.decor);
    // One test serves all the colours, since they share the reader cr and it remembers a failure.
    if (!cr.ok()) {
      return std::nullopt;
    }
  }
  // Read into a local string because the configuration stores the enum. The message for an unknown
  // name lists the accepted ones.
  if (r.get("tubePattern") != nullptr) {
    std::string name;
    r.text("tubePattern", name);
    if (!r.ok()) {
      return std::nullopt;
    }
    const auto pattern = tubePatternFromName(name);
    if (!pattern) {
      r.fail("tubePattern",
             "unknown pattern " + quotedName(name) + " (" + tubePatternNames() + ")");
      return std::nullopt;
    }
    config.tubePattern = *pattern;
  }
  // Validation comes last because its rules join parts read separately, such as callbacks with
  // pools and ring counts with the number of segments.
  if (!r.ok() || !validateTunnelConfig(config, fieldPrefix, error)) {
    return std::nullopt;
  }
  return config;
}

// Checks stop at the first failure, and error is written just then. The order matters: the counts
// are bounded before they are multiplied, and the pools are checked before the callbacks that draw
// from them. Configurations built in code can be passed here too, so nothing is assumed about what
// a parser has already refused.
bool validateTunnelConfig(const TunnelConfig& config, const std::string& fieldPrefix,
                          std::string& error) {
  auto fail = [&](const std::string& field, const std::string& what) {
    error = fieldPrefix + "." + field + ": " + what;
    return false;
  };
  const SegmentShape& s = config.shape;
  const auto num = [](double v) { return formatNumber(v); };
  const auto str = [](int64_t v) { return std::to_string(v); };
  // The comparison is written as a negation so that NaN fails: NaN > 0 is false, which makes the
  // condition true. isfinite then catches infinity, which would pass the comparison. The other
  // float checks follow the same pattern.
  if (!(s.pipeRadius > 0.0f) || !std::isfinite(s.pipeRadius)) {
    return fail("template.pipeRadius", "must be above 0 (got " + num(s.pipeRadius) + ")");
  }
  if (s.pipeSegmentCount < 3 || s.pipeSegmentCount > L::kMaxPipeSegmentCount) {
    return fail("template.pipeSegmentCount", "must be from 3 to " + str(L::kMaxPipeSegmentCount) +
                                                 " (got " + str(s.pipeSegmentCount) + ")");
  }
  if (!(s.ringDistance > 0.0f) || !std::isfinite(s.ringDistance)) {
    return fail("template.ringDistance", "must be above 0 (got " + num(s.ringDistance) + ")");
  }
  if (!(s.minCurveRadius > 0.0f) || !std::isfinite(s.minCurveRadius)) {
    return fail("template.minCurveRadius", "must be above 0 (got " + num(s.minCurveRadius) + ")");
  }
  // Equal radii are allowed and leave a range of a single value. The minimum is already known to
  // be finite and above 0 here.
  if (!(s.maxCurveRadius >= s.minCurveRadius) || !std::isfinite(s.maxCurveRadius)) {
    return fail("template.maxCurveRadius", "must not be below minCurveRadius " +
                                               num(s.minCurveRadius) + " (got " +
                                               num(s.maxCurveRadius) + "): the range is empty");
  }
  if (s.minCurveSegmentCount < 1 || s.minCurveSegmentCount > L::kMaxCurveSegmentCount) {
    return fail("template.minCurveSegmentCount", "must be from 1 to " +
                                                     str(L::kMaxCurveSegmentCount) + " (got " +
                                                     str(s.minCurveSegmentCount) + ")");
  }
  // The lower bound is the minimum checked just above, so this also guarantees at least one ring.
  if (s.maxCurveSegmentCount < s.minCurveSegmentCount ||
      s.maxCurveSegmentCount > L::kMaxCurveSegmentCount) {
    return fail("template.maxCurveSegmentCount",
                "must be from minCurveSegmentCount " + str(s.minCurveSegmentCount) + " to " +
                    str(L::kMaxCurveSegmentCount) + " (got " + str(s.maxCurveSegmentCount) + ")");
  }
  // The counts are each in range here, so the products below fit easily in 64 bits.
  const int64_t segmentVertices = int64_t{4} * s.pipeSegmentCount * s.maxCurveSegmentCount;
  // Uses the largest ring count, so the limit holds for the longest segment the shape allows. With
  // 10 sides and 20 rings that is 4 * 10 * 20 = 800 vertices.
  if (segmentVertices > L::kMaxSegmentVertices) {
    return fail("template.maxCurveSegmentCount",
                "with pipeSegmentCount " + str(s.pipeSegmentCount) + " a segment of " +
                    str(s.maxCurveSegmentCount) + " rings has " + str(segmentVertices) +
                    " vertices, more than " + str(L::kMaxSegmentVertices));
  }
  if (config.pipeCount < 3 || config.pipeCount > L::kMaxPipeCount) {
    return fail("pipeCount", "must be from 3 to " + str(L::kMaxPipeCount) + " (got " +
                                 str(config.pipeCount) + ")");
  }
  // Bounds the whole chain as if each segment had its largest size: 800 vertices in each of 8
  // segments count as 6400. Both factors have passed their own limits by now.
  if (segmentVertices * config.pipeCount > L::kMaxChainVertices) {
    return fail("pipeCount", str(config.pipeCount) + " segments of up to " + str(segmentVertices) +
                                 " vertices are more than " + str(L::kMaxChainVertices) +
                                 " vertices in all");
  }
  if (config.emptyPipeCount < 0) {
    return fail("emptyPipeCount", "must not be negative (got " + str(config.emptyPipeCount) + ")");
  }
  if (!(config.startClearDistance >= 0.0f) || !std::isfinite(config.startClearDistance)) {
    return fail("startClearDistance",
                "must be 0 or more (got " + num(config.startClearDistance) + ")");
  }
  // An empty p1 or visuals1 is refused even when no callback draws from it, unlike the two
  // optional pools, which matter just when a callback names them.
  if (config.p1.empty()) {
    return fail("pools.p1", "must hold at least one template");
  }
  if (config.visuals1.empty()) {
    return fail("pools.visuals1", "must hold at least one template");
  }
  if (config.generateEvent.size() > static_cast<size_t>(L::kMaxGenerateCalls)) {
    return fail("generateEvent", "must hold at most " + str(L::kMaxGenerateCalls) +
                                     " callbacks (got " +
                                     str(static_cast<int64_t>(config.generateEvent.size())) + ")");
  }
  int64_t items = 0;  // the most the callbacks can place on one segment
  for (size_t i = 0; i < config.generateEvent.size(); ++i) {
    const GenerateCall& call = config.generateEvent[i];
    const std::string where = "generateEvent[" + std::to_string(i) + "]";
    const GenerateCallForm* form = findGenerateCall(call.call);
    if (form == nullptr) {
      return fail(where + ".call", "unknown generator operation " + quotedName(call.call));
    }
    if (form->items) {
      const auto* pool = config.pool(call.items);
      // The name is tested before the null pointer, because pool() returns null for an unknown
      // name too and the message would otherwise call it an empty pool.
      if (!isPoolName(call.items)) {
        return fail(where + ".items", "unknown pool " + quotedName(call.items));
      }
      if (pool == nullptr || pool->empty()) {
        return fail(where + ".items",
                    "pool " + call.items + " is empty: there is no template to draw from");
      }
    }
    // nn and ii are checked when the operation uses them; a leftover value in a call that does not
    // is ignored. They also feed maxItems below, so they must be in range first.
    if (form->nn && (call.nn < 0 || call.nn > L::kMaxPipeSegmentCount)) {
      return fail(where + ".nn", "must be from 0 to " + str(L::kMaxPipeSegmentCount) + " (got " +
                                     str(call.nn) + ")");
    }
    if (form->ii && (call.ii < 0 || call.ii > L::kMaxCurveSegmentCount)) {
      return fail(where + ".ii", "must be from 0 to " + str(L::kMaxCurveSegmentCount) + " (got " +
                                     str(call.ii) + ")");
    }
    if (form->item) {
      const auto* pool = config.pool(call.item.pool);
      // An unknown or absent pool counts as size 0, so even index 0 is refused. A pool of 3
      // accepts 0 to 2.
      const int size = pool == nullptr ? 0 : static_cast<int>(pool->size());
      if (call.item.index < 0 || call.item.index >= size) {
        return fail(where + ".item.index", "must be below the size " + std::to_string(size) +
                                               " of pool " + quotedName(call.item.pool) + " (got " +
                                               std::to_string(call.item.index) + ")");
      }
    }
    // Adds the worst case of this call, taken at the largest ring count, to those before it. Two
    // calls that can place 20 and 30 items bring the sum to 20 and then 50. Testing after each
    // addition lets the message point at the call that crosses the limit and stops the sum from
    // growing on.
    items += form->maxItems(call, s.maxCurveSegmentCount, s.pipeSegmentCount);
    if (items > L::kMaxItemsPerSegment) {
      return fail(where, "the callbacks up to here can place " + str(items) +
                             " items on one segment, more than " + str(L::kMaxItemsPerSegment));
    }
  }
  // The per-segment limit alone would still let a long chain hold too many items: 50 on each of 10
  // segments count as 500 here. The sum is 64-bit, so the product is too.
  if (items * config.pipeCount > L::kMaxChainItems) {
    return fail("pipeCount", str(config.pipeCount) + " segments of up to " + str(items) +
                                 " items are more than " + str(L::kMaxChainItems) +
                                 " items in all");
  }
  return true;
}

// Takes the path twice: path opens the file, and shown is the form fit for messages. A read
// failure passes on the reader's own message, while a parse failure is prefixed with shown. On
// either one the result is empty and error is set.
std::optional<engine::io::Json> readLevelJson(const std::string& path, const std::string& shown,
                                              std::string& error) {
  // A FIFO, a folder or a symlink loop in place of the file is refused without blocking.
  const engine::io::ReadResult file = engine::io::readRegularFile(path, kMaxLevelFileBytes);
  if (!file.ok()) {
    error = file.status.message;
    return std::nullopt;
  }
  std::string parseError;
  auto doc = engine::io::parseJson(file.bytes, parseError);
  if (!doc) {
    error = shown + ": not valid JSON (" + parseError + ")";
  }
  return doc;
}

// Works from the file inwards: readable JSON, then an object at the top, then the "tunnel"
// section, then its fields. Other sections of the file are not looked at. Template names are
// checked against itemTemplateNames().
std::optional<TunnelConfig> loadTunnelConfigFile(const std::string& path, std::string& error) {
  const std::string shown = engine::io::toValidUtf8(path);
  const auto doc = readLevelJson(path, shown, error);
  if (!doc) {
    return std::nullopt;
  }
  // Looking up a key makes sense just for an object, so an array or a bare value is refused before
  // find.
  if (!doc->is_object()) {
    error = shown + ": must hold an object with named sections, not " + jsonTypeName(*doc);
    return std::nullopt;
  }
  const auto section = doc->find("tunnel");
  if (section == doc->end()) {
    error = shown + ": tunnel: missing";
    return std::nullopt;
  }
  std::string fieldError;
  auto config =
      parseTunnelConfig(*section, PoolForm::Names, itemTemplateNames(), "tunnel", fieldError);
  if (!config) {
    error = shown + ": " + fieldError;
  }
  return config;
}

}  // namespace content
