#pragma once

#include <string>
#include <vector>

namespace cli {

// `torusonic-cli names FILE...`: prints one JSON object mapping each FILE, as given, to the
// name its row in the track list shows (the scanner's name, then the tag rule). Exit code 0,
// or 2 for bad arguments.
int runNamesCommand(const std::vector<std::string>& args);
// The command's usage text, printed by `torusonic-cli names --help` and in the manual page.
extern const char* const kNamesUsage;

}  // namespace cli
