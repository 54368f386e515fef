/*
 * Describes one small made-up program in constant tables and checks the two texts produced from
 * it: the terminal help and the roff manual page. The help is split into lines, because its
 * columns and wrapping matter. The page is searched for fragments, because there the escaping and
 * the macros matter. Both tests read the same kManual, so a changed entry can affect the
 * expectations of each.
 */
#include "engine/io/program_manual.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using engine::io::ManualSection;
using engine::io::OptionDoc;
using engine::io::ProgramManual;

// Each entry gives the name, the value's placeholder (empty for a switch), the help text and, for
// the last one only, details. The leading dot in those details is deliberate: roff would read such
// a line as a request.
const OptionDoc kOptions[] = {
    {"--frames", "N", "quit after N frames"},
    {"--headless", "", "run without a window"},
    {"--a-very-long-option", "VALUE", "help that starts two spaces after the long name"},
    {"--wordy", "S",
     "a help text long enough that it has to be wrapped onto a second and maybe a third line of "
     "the seventy-nine columns the terminal text is kept within"},
    {"tool", "", "a command with its own usage", "usage: x tool [--flag]\n.starts with a dot\n"},
};
const ManualSection kSections[] = {
    {"FILES", "First paragraph\nof two lines.\n\nSecond with C:\\path and -x."},
};
const ProgramManual kManual = {
    .program = "demo",
    .synopsis = "[options]",
    .summary = "a program to show the format",
    .description = "What it does.",
    .optionsTitle = "OPTIONS",
    .options = kOptions,
    .sections = kSections,
};

// Splits at newlines and drops them; a newline at the very end adds no empty entry.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    out.push_back(line);
  }
  return out;
}

TEST(ProgramManual, HelpLinesUpTheHelpAndWrapsIt) {
  const auto help = lines(engine::io::helpText(kManual));
  // Stops the test here if lines are missing, since the checks below index into the list.
  ASSERT_GE(help.size(), 7u);
  EXPECT_EQ(help[0], "usage: demo [options]");
  EXPECT_EQ(help[1], "options:");
  // The longest names within the column's limit ("--frames N", "--headless") set where every
  // help starts; a longer name is followed by two spaces.
  EXPECT_EQ(help[2], "  --frames N  quit after N frames");
  EXPECT_EQ(help[3], "  --headless  run without a window");
  EXPECT_EQ(help[4],
            "  --a-very-long-option VALUE  help that starts two spaces after the long name");
  // Help starts at column 14: two spaces, the ten characters of "--frames N", two more spaces.
  // "--wordy S" has nine characters, so three spaces follow it.
  EXPECT_EQ(help[5].rfind("  --wordy S   a help text", 0), 0u) << help[5];
  size_t wrapped = 0;
  for (const auto& line : help) {
    EXPECT_LE(line.size(), 79u) << line;
    // Fourteen leading spaces mark a continuation line, as an option's first line has its name
    // there.
    if (line.rfind("              ", 0) == 0) {
      ++wrapped;
      EXPECT_NE(line[14], ' ') << "a continuation starts at the help column: " << line;
    }
  }
  EXPECT_GE(wrapped, 1u);
  EXPECT_EQ(engine::io::helpText(kManual).find("starts with a dot"), std::string::npos)
      << "details are for the manual page only";
}

TEST(ProgramManual, ManPageIsRoffWithEveryEntryEscaped) {
  const std::string page = engine::io::manPage(kManual, "1.2");
  // Each fragment is looked for anywhere in the page, so their order is not checked. In roff, \-
  // prints a minus, \e prints a backslash, and \& prints nothing but keeps a dot from being first
  // on its line. A single newline inside a paragraph becomes a space, and a blank line becomes
  // .PP.
  const std::pair<const char*, const char*> expected[] = {
      {".TH DEMO 6 \"\" \"demo 1.2\" \"Games\"\n", "title with the version"},
      {".SH NAME\ndemo \\- a program to show the format\n", "name line"},
      {".SH SYNOPSIS\n.B demo\n[options]\n", "synopsis"},
      {".SH OPTIONS\n", "options heading"},
      {".TP\n\\fB\\-\\-frames\\fR \\fIN\\fR\nquit after N frames.\n", "option with a value"},
      {".TP\n\\fB\\-\\-headless\\fR\nrun without a window.\n", "switch"},
      {"\\fB\\-\\-a\\-very\\-long\\-option\\fR", "every dash of an option is a minus"},
      {"seventy-nine", "a hyphen inside a word stays a hyphen"},
      {".nf\nusage: x tool [\\-\\-flag]\n\\&.starts with a dot\n.fi\n", "details kept as text"},
      {".SH FILES\nFirst paragraph of two lines.\n.PP\nSecond with C:\\epath and \\-x.\n",
       "sections as paragraphs"},
  };
  for (const auto& [text, what] : expected) {
    EXPECT_NE(page.find(text), std::string::npos) << what << "\n" << page;
  }
}

}  // namespace
