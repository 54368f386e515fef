// Any bytes as a tunnel plan either give a plan within the plan limits or a message naming the
// field. An accepted plan is run for a step or two with its own configurations, so a plan that
// passes every check cannot crash the tunnel it builds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "content/tunnel/tunnel_dump.h"
#include "content/tunnel/tunnel_plan.h"
#include "engine/io/json.h"
#include "engine/io/json_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto doc = engine::io::parseJson(text, error);
  if (!doc) {
    return 0;
  }
  auto plan = content::parseTunnelPlan(*doc, error);
  if (!plan) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (!content::checkTunnelPlan(*plan, error)) std::abort();
  // A short run: the cost of a step is bounded by the level limits, not by the plan's counts.
  plan->steps = std::min(plan->steps, 2);
  plan->runs = std::min(plan->runs, 2);
  size_t bytes = 0;
  engine::io::JsonWriter out([&bytes](std::string_view chunk) {
    bytes += chunk.size();
    return true;
  });
  if (!content::writeTunnelDump(*plan, out, error) && error.empty()) std::abort();
  return 0;
}
