#include "cli/tunnel_command.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "content/levels/level_files.h"
#include "content/tunnel/json_value.h"
#include "content/tunnel/tunnel_config.h"
#include "content/tunnel/tunnel_dump.h"
#include "platform/system/asset_locator.h"

namespace cli {
namespace {

const char* kUsage =
    "usage: torusonic-cli tunnel [--seed S] [--steps K] [--runs N] [--mesh] [--complete-after N]\n"
    "                            [--centered-late] [--level NAME] [--plan FILE]\n"
    "Builds runs of the tunnel headless and prints every random draw, segment shape, placed\n"
    "object and chain state as one JSON object. Flags win over the plan's values.\n";

template <class T>
bool parseNumber(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

int refuse(const std::string& message) {
  std::fprintf(stderr, "torusonic-cli tunnel: %s\n", message.c_str());
  return 2;
}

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

std::optional<Flags> parseFlags(const std::vector<std::string>& args, std::string& error) {
  Flags f;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto next = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto count = [&](std::optional<int>& out, int lo) {
      std::string v;
      int n = 0;
      if (!next(v)) return false;
      if (!parseNumber(v, n) || n < lo) {
        error =
            a + " needs a whole number of " + std::to_string(lo) + " or more, not \"" + v + "\"";
        return false;
      }
      out = n;
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      f.help = true;
    } else if (a == "--mesh") {
      f.mesh = true;
    } else if (a == "--centered-late") {
      f.centeredLate = true;
    } else if (a == "--seed") {
      uint64_t n = 0;
      if (!next(v)) return std::nullopt;
      if (!parseNumber(v, n)) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      f.seed = n;
    } else if (a == "--steps") {
      if (!count(f.steps, 0)) return std::nullopt;
    } else if (a == "--runs") {
      if (!count(f.runs, 0)) return std::nullopt;
    } else if (a == "--complete-after") {
      if (!count(f.completeAfter, 0)) return std::nullopt;
    } else if (a == "--level") {
      if (!next(v)) return std::nullopt;
      f.level = v;
    } else if (a == "--plan") {
      if (!next(v)) return std::nullopt;
      f.plan = v;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  return f;
}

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
    std::fprintf(stderr, "torusonic-cli tunnel: %s\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (flags->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  content::TunnelPlan plan;
  if (flags->plan) {
    std::ifstream in(*flags->plan, std::ios::binary);
    if (!in) {
      return refuse(*flags->plan + ": cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    auto doc = content::JsonValue::parse(text.str(), error);
    if (!doc) {
      return refuse(*flags->plan + ": not valid JSON (" + error + ")");
    }
    auto parsed = content::parseTunnelPlan(*doc, error);
    if (!parsed) {
      return refuse(*flags->plan + ": " + error);
    }
    plan = std::move(*parsed);
  }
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
    config->generateEvent = {content::GenerateCall{}};
    plan.config = std::move(*config);
    plan.form = content::PoolForm::Names;
    plan.runConfigs.clear();
  }
  if (flags->seed) plan.seed = *flags->seed;
  if (flags->steps) plan.steps = *flags->steps;
  if (flags->runs) plan.runs = *flags->runs;
  if (flags->completeAfter) plan.completeAfter = *flags->completeAfter;
  if (flags->mesh) plan.mesh = true;
  if (flags->centeredLate) plan.centeredLate = true;
  plan.command = commandLine(args);

  std::string out;
  if (!content::writeTunnelDump(plan, out, error)) {
    return refuse(error);
  }
  if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "torusonic-cli tunnel: the dump could not be written\n");
    return 1;
  }
  return 0;
}

}  // namespace cli
