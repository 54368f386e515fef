#pragma once

#include <string>
#include <vector>

namespace cli {

// `torusonic-cli tunnel`: dumps runs of the real tunnel as JSON on stdout. Exit code 0, or 2
// for bad arguments and refused plans (with a message on stderr).
int runTunnelCommand(const std::vector<std::string>& args);
// The command's usage text, printed by `torusonic-cli tunnel --help` and in the manual page.
extern const char* const kTunnelUsage;

}  // namespace cli
