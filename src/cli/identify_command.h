#pragma once

#include <string>
#include <vector>

namespace cli {

// `torusonic-cli identify [--data-dir DIR] FILE...`: prints one JSON object mapping each FILE,
// as given, to its song identity (16 hex digits), or to null with the reason on stderr. Exit
// code 0 when every file was identified, 1 when one was not, 2 for bad arguments.
int runIdentifyCommand(const std::vector<std::string>& args);
// The command's usage text, printed by `torusonic-cli identify --help` and in the manual page.
extern const char* const kIdentifyUsage;

}  // namespace cli
