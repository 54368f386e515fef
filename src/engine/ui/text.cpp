/*
 * Turns a label's string into styled runs or reader-visible text, leaving markup to the rich text
 * functions when richText is on.
 */
#include "engine/ui/text.h"

namespace engine {

std::vector<TextRun> Text::runs() const {
  const TextStyle base{fontSize, bold, color};
  if (richText) {
    return parseRichText(text, base);
  }
  std::vector<TextRun> out;
  size_t start = 0;
  // Empty parts add no run, so "a\n\nb" yields a, break, break, b.
  while (start <= text.size()) {
    const size_t nl = text.find('\n', start);
    const std::string part = text.substr(start, nl == std::string::npos ? nl : nl - start);
    if (!part.empty()) out.push_back({part, base, false});
    if (nl == std::string::npos) break;
    out.push_back({"", base, true});
    start = nl + 1;
  }
  return out;
}

std::string Text::visibleText() const { return richText ? stripRichText(text) : text; }

}  // namespace engine
