/*
 * Turns a plan file into a checked TunnelPlan. The path goes from bytes to a JSON document, then
 * to fields, and ends in checkTunnelPlan, which can also be called alone on a plan built some
 * other way. Each stage stops at its first failure, leaves the reason in error and gives no plan,
 * so a caller never sees a half-read one.
 */
#include "content/tunnel/tunnel_plan.h"

#include <limits>

#include "engine/io/file_io.h"
#include "engine/io/json_fields.h"
#include "engine/io/utf8.h"

namespace content {
namespace {

using engine::io::Json;
using engine::io::JsonFields;
using L = TunnelPlanLimits;

}  // namespace

bool checkTunnelPlan(const TunnelPlan& plan, std::string& error) {
  const auto range = [&](const char* field, int64_t value, int64_t lo, int64_t hi) {
    if (value >= lo && value <= hi) {
      return true;
    }
    error = std::string(field) + ": must be a whole number from " + std::to_string(lo) + " to " +
            std::to_string(hi) + " (got " + std::to_string(value) + ")";
    return false;
  };
  // Short-circuit order decides which field is named when several are wrong. completeAfter is
  // tested only when it is set.
  if (!range("steps", plan.steps, 0, L::kMaxSteps) || !range("runs", plan.runs, 0, L::kMaxRuns) ||
      (plan.completeAfter &&
       !range("completeAfter", *plan.completeAfter, 0, std::numeric_limits<int>::max()))) {
    return false;
  }
  // Widened before the multiplication, because the largest values that pass above, 10000000 steps
  // and 10000 runs, overflow a 32-bit int. 2000 runs of 10000 steps pass the single checks but
  // fail here with 20000000.
  if (int64_t{plan.steps} * plan.runs > L::kMaxTotalSteps) {
    error = "runs: " + std::to_string(plan.runs) + " runs of " + std::to_string(plan.steps) +
            " steps are more than " + std::to_string(L::kMaxTotalSteps) + " steps in all";
    return false;
  }
  if (plan.runConfigs.size() > static_cast<size_t>(L::kMaxRuns)) {
    error = "runConfigs: must hold at most " + std::to_string(L::kMaxRuns) + " entries";
    return false;
  }
  return true;
}

std::optional<TunnelPlan> parseTunnelPlan(const Json& doc, std::string& error) {
  if (!doc.is_object()) {
    error = std::string("the plan must be an object, not ") + engine::io::jsonTypeName(doc);
    return std::nullopt;
  }
  // The plan's fields are top-level names ("steps: ..."): the reader's path is empty.
  JsonFields f(doc, "", error);
  // A new plan field has to be added to this list as well as read below.
  f.onlyKeys(
      {"config", "runConfigs", "seed", "steps", "runs", "mesh", "centeredLate", "completeAfter"});
  if (!f.ok() || !f.require("config")) {
    return std::nullopt;
  }
  TunnelPlan plan;
  plan.form = PoolForm::Sizes;
  auto parsed = parseTunnelConfig(*f.get("config"), PoolForm::Sizes, {}, "config", error);
  if (!parsed) {
    return std::nullopt;
  }
  plan.config = std::move(*parsed);
  if (const Json* runConfigs = f.get("runConfigs")) {
    if (!runConfigs->is_array()) {
      error =
          std::string("runConfigs: must be an array, not ") + engine::io::jsonTypeName(*runConfigs);
      return std::nullopt;
    }
    // Checked before the loop, so no entry of an overlong list is parsed.
    if (runConfigs->size() > static_cast<size_t>(L::kMaxRuns)) {
      error = "runConfigs: must hold at most " + std::to_string(L::kMaxRuns) + " entries";
      return std::nullopt;
    }
    for (size_t i = 0; i < runConfigs->size(); ++i) {
      const Json& entry = (*runConfigs)[i];
      // A null entry keeps its place in the list: [null, {...}] leaves the first run on config and
      // replaces it for the second.
      if (entry.is_null()) {
        plan.runConfigs.emplace_back();
        continue;
      }
      auto c = parseTunnelConfig(entry, PoolForm::Sizes, {},
                                 "runConfigs[" + std::to_string(i) + "]", error);
      if (!c) {
        return std::nullopt;
      }
      plan.runConfigs.emplace_back(std::move(*c));
    }
  }
  // Read by hand because the seed is a uint64_t, while the integer reads below fill ints. Without
  // it the plan keeps its default of 1.
  if (const Json* seed = f.get("seed")) {
    if (!seed->is_number_unsigned()) {
      error = "seed: must be a whole number of 0 or more";
      return std::nullopt;
    }
    plan.seed = seed->get<uint64_t>();
  }
  // Marks the field as absent: the read below accepts nothing under 0, and 0 itself is a real
  // value.
  int completeAfter = -1;
  f.integer("steps", plan.steps, 0, L::kMaxSteps);
  f.integer("runs", plan.runs, 0, L::kMaxRuns);
  f.integer("completeAfter", completeAfter, 0, std::numeric_limits<int>::max());
  f.boolean("mesh", plan.mesh);
  f.boolean("centeredLate", plan.centeredLate);
  if (!f.ok()) {
    return std::nullopt;
  }
  if (completeAfter >= 0) {
    plan.completeAfter = completeAfter;
  }
  // The single ranges already hold here; what this adds is the limit on steps times runs.
  if (!checkTunnelPlan(plan, error)) {
    return std::nullopt;
  }
  return plan;
}

std::optional<TunnelPlan> loadTunnelPlanFile(const std::string& path, std::string& error) {
  // For messages only, as a path may hold any bytes; the file is opened by the path as given.
  const std::string shown = engine::io::toValidUtf8(path);
  const auto file = engine::io::readRegularFile(path, L::kMaxPlanFileBytes);
  if (!file.ok()) {
    error = file.status.message;
    return std::nullopt;
  }
  auto doc = engine::io::parseJson(file.bytes, error);
  if (!doc) {
    error = shown + ": not valid JSON (" + error + ")";
    return std::nullopt;
  }
  auto plan = parseTunnelPlan(*doc, error);
  if (!plan) {
    // The field's message gets the file in front, as in "plan.json: steps: must be ...".
    error = shown + ": " + error;
  }
  return plan;
}

}  // namespace content
