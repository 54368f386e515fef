#include "engine/io/program_manual.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/io/ascii_case.h"

namespace engine::io {
namespace {

constexpr size_t kHelpWidth = 79;
// Entries whose name and value fit this many columns line their help up after them; longer
// ones start their help two spaces after themselves.
constexpr size_t kMaxNameColumn = 18;

std::string entryName(const OptionDoc& o) {
  std::string name(o.name);
  if (!o.value.empty()) {
    name += ' ';
    name += o.value;
  }
  return name;
}

std::vector<std::string_view> words(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
    const size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
    }
    if (i > start) {
      out.push_back(text.substr(start, i - start));
    }
  }
  return out;
}

// Appends text filled from column `at` (where the output already stands) up to kHelpWidth;
// continuation lines start at column indent.
void fill(std::string& out, std::string_view text, size_t at, size_t indent) {
  size_t column = at;
  bool lineStart = true;
  for (std::string_view word : words(text)) {
    if (!lineStart && column + 1 + word.size() > kHelpWidth) {
      out += '\n';
      out.append(indent, ' ');
      column = indent;
      lineStart = true;
    }
    if (!lineStart) {
      out += ' ';
      ++column;
    }
    out += word;
    column += word.size();
    lineStart = false;
  }
  out += '\n';
}

// Text for roff: backslashes shown as such, a dash that starts a word (an option's) as a minus
// sign, and a line that would start with a control character kept as text. In a name every
// dash is a minus sign, so a copied option works.
std::string roff(std::string_view text, bool name = false) {
  std::string out;
  char previous = ' ';
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == '.' || c == '\'')) {
      out += "\\&";
    }
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-' && (name || !std::isalnum(static_cast<unsigned char>(previous)))) {
      out += "\\-";
    } else {
      out += c;
    }
    lineStart = c == '\n';
    previous = c;
  }
  return out;
}

// Paragraphs split at blank lines, each filled by the formatter.
void paragraphs(std::string& out, std::string_view text) {
  bool first = true;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\n\n", start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view paragraph = text.substr(start, end - start);
    if (!words(paragraph).empty()) {
      if (!first) {
        out += ".PP\n";
      }
      std::string filled;
      for (std::string_view word : words(paragraph)) {
        filled += filled.empty() ? "" : " ";
        filled += word;
      }
      out += roff(filled) + "\n";
      first = false;
    }
    start = end + 2;
  }
}

std::string upperCase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

std::string helpText(const ProgramManual& manual) {
  std::string out = "usage: " + std::string(manual.program) + " " + std::string(manual.synopsis) +
                    "\n" + lowerAscii(manual.optionsTitle) + ":\n";
  size_t nameColumn = 0;
  for (const auto& o : manual.options) {
    const size_t length = entryName(o).size();
    if (length <= kMaxNameColumn) {
      nameColumn = std::max(nameColumn, length);
    }
  }
  const size_t helpColumn = 2 + nameColumn + 2;
  for (const auto& o : manual.options) {
    const std::string name = entryName(o);
    out += "  " + name;
    const size_t at = 2 + name.size();
    const size_t pad = at + 2 <= helpColumn ? helpColumn - at : 2;
    out.append(pad, ' ');
    fill(out, o.help, at + pad, helpColumn);
  }
  return out;
}

std::string manPage(const ProgramManual& manual, std::string_view version) {
  std::string out;
  out += ".TH " + upperCase(manual.program) + " 6 \"\" \"" + roff(manual.program) + " " +
         roff(version) + "\" \"Games\"\n";
  // No hyphenation: option names, scene names and paths must stay whole.
  out += ".nh\n";
  out += ".SH NAME\n" + roff(manual.program) + " \\- " + roff(manual.summary) + "\n";
  out += ".SH SYNOPSIS\n.B " + roff(manual.program) + "\n" + roff(manual.synopsis) + "\n";
  out += ".SH DESCRIPTION\n";
  paragraphs(out, manual.description);
  out += ".SH " + upperCase(manual.optionsTitle) + "\n";
  for (const auto& o : manual.options) {
    out += ".TP\n\\fB" + roff(o.name, true) + "\\fR";
    if (!o.value.empty()) {
      out += " \\fI" + roff(o.value) + "\\fR";
    }
    out += "\n" + roff(o.help) + ".\n";
    if (!o.details.empty()) {
      std::string_view details = o.details;
      while (!details.empty() && details.back() == '\n') {
        details.remove_suffix(1);
      }
      out += ".RS\n.PP\n.nf\n" + roff(details) + "\n.fi\n.RE\n";
    }
  }
  for (const auto& s : manual.sections) {
    out += ".SH " + roff(s.title) + "\n";
    paragraphs(out, s.text);
  }
  return out;
}

}  // namespace engine::io
