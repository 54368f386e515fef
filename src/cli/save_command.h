#pragma once

#include <string>
#include <vector>

namespace cli {

// `torusonic-cli save show FILE | write FILE [--cubes N] [--ships a,b,...] [--levels a,b,...]`.
// Exit code 0; 1 when the file cannot be read, is not a save file or cannot be written; 2 for
// bad arguments.
int runSaveCommand(const std::vector<std::string>& args);
// The command's usage text, printed by `torusonic-cli save --help` and in the manual page.
extern const char* const kSaveUsage;

}  // namespace cli
