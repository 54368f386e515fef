/*
 * Picks the command named by the first argument and hands it the remaining ones. The command table
 * feeds three things: the dispatch loop in main(), the help text and the manual page, so a new row
 * appears in all of them. main() answers the help, version and manual requests itself before it
 * searches the table.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "cli/identify_command.h"
#include "cli/names_command.h"
#include "cli/save_command.h"
#include "cli/scan_command.h"
#include "cli/tunnel_command.h"
#include "engine/io/program_manual.h"

namespace {

// Every command, one file each.
const cli::CliCommand kCommands[] = {
    {"identify", "print each file's song identity (the seed of its tube), as JSON",
     cli::kIdentifyUsage, cli::runIdentifyCommand},
    {"names", "print the name each file's row in the track list shows, as JSON", cli::kNamesUsage,
     cli::runNamesCommand},
    {"save", "show or write a save file", cli::kSaveUsage, cli::runSaveCommand},
    {"scan", "scan folders for music as the menu does; print the lists as JSON", cli::kScanUsage,
     cli::runScanCommand},
    {"tunnel", "dump runs of the tunnel (segments, draws, items) as JSON", cli::kTunnelUsage,
     cli::runTunnelCommand},
};

constexpr engine::io::ManualSection kSections[] = {
    {"ENVIRONMENT",
     "TORUSONIC_ASSETS names the game's data folder (levels); else ../share/torusonic beside "
     "the program is used, for an installed game /usr/share/torusonic."},
    {"EXIT STATUS",
     "0 on success, 1 when a file cannot be read or written, 2 for bad arguments or a refused "
     "plan."},
    {"SEE ALSO", "torusonic(6)"},
};

// --help and the manual page both come from the command table above.
std::vector<engine::io::OptionDoc> commandDocs() {
  // These two entries have no row in the command table because main() handles them directly.
  std::vector<engine::io::OptionDoc> docs = {
      {"help", "", "show this text (also --help)"},
      {"--version", "", "print the version and exit"},
  };
  for (const auto& c : kCommands) {
    // The usage text goes along with the summary, so each command's own help also reaches the
    // documentation.
    docs.push_back({c.name, "", c.summary, c.usage});
  }
  return docs;
}

engine::io::ProgramManual manual(const std::vector<engine::io::OptionDoc>& docs) {
  return {
      .program = "torusonic-cli",
      .synopsis = "COMMAND [options]",
      .summary = "command-line tools over the code of the game torusonic",
      .description =
          "torusonic-cli runs parts of the game torusonic(6) without a window: it reads and "
          "writes save files, scans folders for music and names the tracks as the game's "
          "menu does, and dumps the game's tunnel as JSON. Each command prints its own usage "
          "with --help.",
      .optionsTitle = "COMMANDS",
      .options = docs,
      .sections = kSections,
  };
}

}  // namespace

int main(int argc, char** argv) {
  // The program name is dropped: "torusonic-cli save show f" gives {"save", "show", "f"}, and the
  // command later receives {"show", "f"}.
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto docs = commandDocs();
  if (args.empty() || args[0] == "help" || args[0] == "--help") {
    std::fputs(engine::io::helpText(manual(docs)).c_str(), stdout);
    // Calling the program without a command prints the same help but counts as bad arguments, so
    // scripts see 2 instead of 0.
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    // The two literals are joined at compile time, so TORUSONIC_VERSION has to be defined as a
    // string literal.
    std::puts("torusonic-cli " TORUSONIC_VERSION);
    return 0;
  }
  // The build writes torusonic-cli.6 from this.
  if (args[0] == "--man") {
    std::fputs(engine::io::manPage(manual(docs), TORUSONIC_VERSION).c_str(), stdout);
    return 0;
  }
  for (const auto& c : kCommands) {
    if (args[0] == c.name) {
      // The command's return value becomes the process's exit code unchanged.
      return c.run(std::vector<std::string>(args.begin() + 1, args.end()));
    }
  }
  std::fprintf(stderr, "torusonic-cli: unknown command \"%s\"\n", args[0].c_str());
  // The help goes to standard error here, which keeps it out of output that a script reads as
  // JSON.
  std::fputs(engine::io::helpText(manual(docs)).c_str(), stderr);
  return 2;
}
