#pragma once

#include <string>
#include <vector>

namespace cli {

// One torusonic-cli command: its name, a one-line summary for the usage text, its own usage
// text (for the manual page) and its entry point, which gets the arguments after the command
// name and returns the exit code.
struct CliCommand {
  const char* name;
  const char* summary;
  const char* usage;
  int (*run)(const std::vector<std::string>& args);
};

}  // namespace cli
