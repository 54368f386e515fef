#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/tunnel/tunnel_config.h"

namespace content {

class JsonValue;

// What the tunnel dump runs: one or more runs of a tunnel configuration, each a first chain and
// then `steps` next segments, recorded draw by draw.
struct TunnelPlan {
  TunnelConfig config;
  // Per run, a configuration that replaces `config` (nullopt: use config).
  std::vector<std::optional<TunnelConfig>> runConfigs;
  PoolForm form = PoolForm::Names;  // Names: level templates; Sizes: placeholder templates
  uint64_t seed = 1;
  int steps = 20;
  int runs = 1;
  bool mesh = false;
  bool centeredLate = false;         // the generator's first frame after SetupFirstPipe
  std::optional<int> completeAfter;  // from this SetupNextPipe of a run on (1-based), no items
  std::string command;               // the command line, for the record
};

// Reads a plan document ({"config": ..., "runConfigs": ..., "seed": ..., ...}); pools are
// sizes. Errors name the field ("config.pipeCount: must be from 3 to 1000 (got 2)").
std::optional<TunnelPlan> parseTunnelPlan(const JsonValue& doc, std::string& error);

// Runs the plan on a fresh headless engine with the real tunnel classes and appends the dump
// (one JSON object, format "tunnel-dump/1") to out. The generator's statics start from their
// program-start values. False (with error) when a run could not be set up.
bool writeTunnelDump(const TunnelPlan& plan, std::string& out, std::string& error);

}  // namespace content
