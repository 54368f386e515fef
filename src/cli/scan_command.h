#pragma once

#include <string>
#include <vector>

namespace cli {

// `torusonic-cli scan [--lang Spanish|English] PATH...`: scans each folder in turn into the same
// lists, as the menu's folder pick does, and prints {"Media":[...],"MediaNames":[...]}. Exit
// code 0, or 2 for bad arguments.
int runScanCommand(const std::vector<std::string>& args);
// The command's usage text, printed by `torusonic-cli scan --help` and in the manual page.
extern const char* const kScanUsage;

}  // namespace cli
