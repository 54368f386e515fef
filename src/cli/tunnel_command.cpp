/*
 * Merges three sources into one TunnelPlan, then streams its dump to stdout. A plan file comes
 * first, a level's configuration may replace the plan's, and single flags are laid over both; only
 * the merged result is checked and dumped. Refused arguments, plans and levels end with 2, while
 * an assets folder that is not found or a failed write ends with 1.
 */
#include "cli/tunnel_command.h"

#include <cstdio>
#include <limits>
#include <optional>

#include "content/levels/level_files.h"
#include "content/tunnel/tunnel_config.h"
#include "content/tunnel/tunnel_dump.h"
#include "content/tunnel/tunnel_plan.h"
#include "engine/io/arguments.h"
#include "platform/system/asset_locator.h"

namespace cli {

const char* const kTunnelUsage =
    "usage: torusonic-cli tunnel [--seed S] [--steps K] [--runs N] [--mesh] [--complete-after N]\n"
    "                            [--centered-late] [--level NAME] [--plan FILE]\n"
    "Builds runs of the tunnel headless and prints every random draw, segment shape, placed\n"
    "object and chain state as one JSON object. Flags win over the plan's values.\n"
    "  --seed S            seed of the run's random source\n"
    "  --steps K           one SetupFirstPipe, then K SetupNextPipe (default 20)\n"
    "  --runs N            N runs in new run scenes; the generator's counters carry on\n"
    "  --mesh              print every segment's mesh too\n"
    "  --complete-after N  no items from the N-th step on\n"
    "  --centered-late     the generator's first frame comes after SetupFirstPipe\n"
    "  --level NAME        the level's tunnel (default Level1)\n"
    "  --plan FILE         read the configuration and the values above from a JSON plan\n";

namespace {

using Limits = content::TunnelPlanLimits;

int refuse(const std::string& message) {
  std::fprintf(stderr, "torusonic-cli tunnel: %s\n", message.c_str());
  return 2;
}

// An empty optional means the flag was not given, so the plan's value stays. The mesh and
// centeredLate flags can only switch a setting on: false here never overrides a plan's true.
struct Flags {
  std::optional<uint64_t> seed;
  std::optional<int> steps;
  std::optional<int> runs;
  std::optional<int> completeAfter;
  bool mesh = false;
  bool centeredLate = false;
  std::optional<std::string> level;
  std::optional<std::string> plan;
  bool help = false;
};

// The counts take the plan's own limits, so a flag cannot ask for what a plan may not.
std::optional<Flags> parseFlags(const std::vector<std::string>& argv, std::string& error) {
  Flags f;
  engine::io::ArgumentReader args(argv);
  // Stores a count only when the reader accepts it in 0..hi, so a refused value leaves the
  // optional empty and the error is picked up after the loop.
  const auto count = [&](std::optional<int>& out, int hi) {
    int n = 0;
    if (args.integer(n, 0, hi, "a whole number")) out = n;
  };
  const auto text = [&](std::optional<std::string>& out) {
    std::string v;
    if (args.text(v)) out = v;
  };
  while (args.more()) {
    const std::string& a = args.flag();
    if (a == "--help" || a == "-h") {
      f.help = true;
    } else if (a == "--mesh") {
      f.mesh = true;
    } else if (a == "--centered-late") {
      f.centeredLate = true;
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (args.unsignedInteger(n, "a whole number")) f.seed = n;
    } else if (a == "--steps") {
      count(f.steps, Limits::kMaxSteps);
    } else if (a == "--runs") {
      count(f.runs, Limits::kMaxRuns);
    } else if (a == "--complete-after") {
      // This count has no plan limit to share, so it may go up to the largest int.
      count(f.completeAfter, std::numeric_limits<int>::max());
    } else if (a == "--level") {
      text(f.level);
    } else if (a == "--plan") {
      text(f.plan);
    } else {
      args.unknown();
    }
  }
  if (!args.error().empty()) {
    error = args.error();
    return std::nullopt;
  }
  return f;
}

// Joins the arguments with single spaces: {"--seed", "7"} gives "torusonic-cli tunnel --seed 7".
std::string commandLine(const std::vector<std::string>& args) {
  std::string out = "torusonic-cli tunnel";
  for (const auto& a : args) {
    out += " " + a;
  }
  return out;
}

}  // namespace

int runTunnelCommand(const std::vector<std::string>& args) {
  std::string error;
  auto flags = parseFlags(args, error);
  if (!flags) {
    std::fprintf(stderr, "torusonic-cli tunnel: %s\n%s", error.c_str(), kTunnelUsage);
    return 2;
  }
  // Help is looked at after parsing, so a bad argument beside it still ends with 2.
  if (flags->help) {
    std::fputs(kTunnelUsage, stdout);
    return 0;
  }

  content::TunnelPlan plan;
  if (flags->plan) {
    auto parsed = content::loadTunnelPlanFile(*flags->plan, error);
    if (!parsed) {
      return refuse(error);
    }
    plan = std::move(*parsed);
  }
  // Level1 is only the fallback when no plan is given. With a plan alone no assets are looked up;
  // with a plan and --level, the level's configuration replaces the plan's, but the plan's seed,
  // steps, runs and other values stay.
  if (!flags->plan || flags->level) {
    // The named level's tunnel with the standard layout.
    const std::string level = flags->level.value_or("Level1");
    const platform::AssetFolder assets = platform::findAssets(platform::currentAssetSearch());
    if (!assets.found()) {
      std::fprintf(stderr, "torusonic-cli tunnel: %s\n", assets.error.c_str());
      return 1;
    }
    auto config = content::loadLevelTunnelConfig(assets.dir, level, error);
    if (!config) {
      return refuse(error);
    }
    // Replaces whatever events the level's configuration holds with a single default call.
    config->generateEvent = {content::GenerateCall{}};
    plan.config = std::move(*config);
    plan.form = content::PoolForm::Names;
    // The plan's own run configurations belong to the configuration just replaced, so they must
    // not stay beside the level's.
    plan.runConfigs.clear();
  }
  // The overrides come after both the plan and the level are in place; this order is what lets
  // flags win.
  if (flags->seed) plan.seed = *flags->seed;
  if (flags->steps) plan.steps = *flags->steps;
  if (flags->runs) plan.runs = *flags->runs;
  if (flags->completeAfter) plan.completeAfter = *flags->completeAfter;
  if (flags->mesh) plan.mesh = true;
  if (flags->centeredLate) plan.centeredLate = true;
  plan.command = commandLine(args);
  // Checked after the merge, so values from the plan file and from flags are judged together.
  if (!content::checkTunnelPlan(plan, error)) {
    return refuse(error);
  }

  // The dump goes out as it is made: a million steps need no more memory than ten.
  engine::io::JsonWriter out([](std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  });
  const bool dumped = content::writeTunnelDump(plan, out, error);
  // Output failure is tested before the dump's own result, so a broken pipe ends with 1 and is not
  // reported as a refused plan.
  if (out.failed() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "torusonic-cli tunnel: the dump could not be written\n");
    return 1;
  }
  if (!dumped) {
    return refuse(error);
  }
  return 0;
}

}  // namespace cli
