/*
 * Picks a command by the first argument and hands it the rest, returning its exit code as the
 * program's own. The usage text is built from the same table, so a new entry there is both listed
 * and runnable.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/names_command.h"
#include "cli/save_command.h"
#include "cli/scan_command.h"
#include "cli/tunnel_command.h"

namespace {

// Every command, one file each.
const cli::CliCommand kCommands[] = {
    {"names", "print the name each file's row in the track list shows, as JSON",
     cli::runNamesCommand},
    {"save", "show or write a save file", cli::runSaveCommand},
    {"scan", "scan folders for music as the menu does; print the lists as JSON",
     cli::runScanCommand},
    {"tunnel", "dump runs of the tunnel (segments, draws, items) as JSON", cli::runTunnelCommand},
};

void printUsage(FILE* to) {
  std::fputs("usage: torusonic-cli COMMAND [options]\ncommands:\n", to);
  std::fputs("  help      show this text\n", to);
  for (const auto& c : kCommands) {
    std::fprintf(to, "  %-9s %s\n", c.name, c.summary);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    printUsage(stdout);
    // Asking for help succeeds, while giving no command counts as bad usage, though both print the
    // same text to standard output.
    return args.empty() ? 2 : 0;
  }
  for (const auto& c : kCommands) {
    if (args[0] == c.name) {
      // The command name is dropped here, so a later "--help" reaches the command itself.
      return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
  }
  std::fprintf(stderr, "torusonic-cli: unknown command \"%s\"\n", args[0].c_str());
  printUsage(stderr);
  return 2;
}
