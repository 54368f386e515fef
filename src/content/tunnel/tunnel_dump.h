#pragma once

#include <string>

#include "content/tunnel/tunnel_plan.h"
#include "engine/io/json_writer.h"

namespace content {

// Runs the plan on a fresh headless engine with the real tunnel classes and writes the dump
// (one JSON object, format "tunnel-dump/1") to w step by step as the runs go, so memory stays
// bounded however many steps the plan asks for. The generator's statics start from their
// program-start values. False (with error) when the plan is outside TunnelPlanLimits, a run
// could not be set up, the writer's sink failed, or a number was not finite.
bool writeTunnelDump(const TunnelPlan& plan, engine::io::JsonWriter& w, std::string& error);
// The same, appended to a string (small plans and tests).
bool writeTunnelDump(const TunnelPlan& plan, std::string& out, std::string& error);

}  // namespace content
