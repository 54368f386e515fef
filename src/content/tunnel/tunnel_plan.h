#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "content/tunnel/tunnel_config.h"
#include "engine/io/json.h"

namespace content {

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
  std::string command;               // the command line, for the record (any bytes)
};

// The one set of limits for plans, whether they come from a file or from flags.
struct TunnelPlanLimits {
  static constexpr int kMaxSteps = 10000000;  // per run
  static constexpr int kMaxRuns = 10000;
  static constexpr int64_t kMaxTotalSteps = 10000000;  // steps x runs
  static constexpr uint64_t kMaxPlanFileBytes = 16 << 20;
};

// Reads a plan document ({"config": ..., "runConfigs": ..., "seed": ..., ...}); pools are
// sizes. Errors name the field ("config.pipeCount: must be from 3 to 1000 (got 2)").
std::optional<TunnelPlan> parseTunnelPlan(const engine::io::Json& doc, std::string& error);
// Reads a plan file (a regular file of at most kMaxPlanFileBytes); errors start with the path.
std::optional<TunnelPlan> loadTunnelPlanFile(const std::string& path, std::string& error);
// Checks the counts of a plan against TunnelPlanLimits, naming the field ("steps: ...").
bool checkTunnelPlan(const TunnelPlan& plan, std::string& error);

}  // namespace content
