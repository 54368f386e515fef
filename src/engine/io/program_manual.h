#pragma once

#include <span>
#include <string>
#include <string_view>

namespace engine::io {

// One documented option (or command) of a program, e.g. {"--frames", "N", "quit after N
// frames"}. details is preformatted text the manual page shows under the entry and --help
// leaves out (a command's own usage text).
struct OptionDoc {
  std::string_view name;
  std::string_view value;  // the value's placeholder; empty for a switch
  std::string_view help;   // one sentence, no final full stop
  std::string_view details = {};
};

// A titled part of the manual after the options; paragraphs are split at blank lines.
struct ManualSection {
  std::string_view title;  // upper case, e.g. "FILES"
  std::string_view text;
};

// Everything both the --help text and the manual page are written from, so they cannot drift.
struct ProgramManual {
  std::string_view program;       // "torusonic"
  std::string_view synopsis;      // after the program's name: "[options]"
  std::string_view summary;       // the manual's NAME line after the dash
  std::string_view description;   // paragraphs split at blank lines
  std::string_view optionsTitle;  // "OPTIONS" or "COMMANDS"
  std::span<const OptionDoc> options;
  std::span<const ManualSection> sections;
};

// "usage: PROGRAM SYNOPSIS", then the options with their help wrapped to 79 columns.
std::string helpText(const ProgramManual& manual);
// The manual page in roff for section 6 (games), with version in its footer.
std::string manPage(const ProgramManual& manual, std::string_view version);

}  // namespace engine::io
