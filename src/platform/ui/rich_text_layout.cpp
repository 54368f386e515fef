/*
 * Turns styled text runs into positioned lines, fits them to a box and draws them. layoutRichText
 * cuts each run into tokens and feeds them to a LineBuilder, which fills one line at a time and
 * fixes its height and baseline when the line ends. layoutToFit repeats that whole layout at
 * smaller scales and may then shorten lines that are still too wide. drawTextLayout places the
 * finished block, taking its vertical start from alignBlock but aligning each line by its own
 * width. Widths are compared with half a pixel of slack throughout, so rounding does not cause a
 * break or a shrink.
 */
#include "platform/ui/rich_text_layout.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/ui/ui_fonts.h"
#include "platform/ui/ui_style.h"

namespace platform {

namespace {

using engine::TextAnchor;

// 0, 1 or 2 for left, centre or right: the number of halves of the free width that go before the
// text. Anchors not listed count as right.
int column(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::MiddleLeft:
    case TextAnchor::LowerLeft:
      return 0;
    case TextAnchor::UpperCenter:
    case TextAnchor::MiddleCenter:
    case TextAnchor::LowerCenter:
      return 1;
    default:
      return 2;
  }
}

int row(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight:
      return 0;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight:
      return 1;
    default:
      return 2;
  }
}

// Scales the font's ascent to the drawn size: 36 at a FontSize of 40 gives 18 at size 20. Without
// a usable font the size itself stands in.
float ascentOf(const ImFont* font, float size) {
  return font != nullptr && font->FontSize > 0.0f ? font->Ascent * size / font->FontSize : size;
}

float measure(ImFont* font, float size, const std::string& s) {
  if (font == nullptr || s.empty()) return 0.0f;
  return font->CalcTextSizeA(size, FLT_MAX, 0.0f, s.data(), s.data() + s.size()).x;
}

// Splits at the edges between spaces and other characters.
std::vector<std::string> tokens(const std::string& text) {
  // Tokens are never empty, which add() needs for token.front(): "to  be" gives "to", "  " and
  // "be".
  std::vector<std::string> out;
  for (char c : text) {
    const bool space = c == ' ';
    if (out.empty() || (out.back().front() == ' ') != space) out.emplace_back();
    out.back() += c;
  }
  return out;
}

// Holds the open line and the lines already finished. Call add() and breakLine() in text order and
// done() once at the end, since it moves the layout out.
class LineBuilder {
 public:
  LineBuilder(float maxWidth, bool wrap, float lineSpacing)
      : maxWidth_(maxWidth), wrap_(wrap), spacing_(lineSpacing) {}

  void add(const std::string& token, ImFont* font, float size, const glm::vec4& color) {
    const bool space = token.front() == ' ';
    const float w = measure(font, size, token);
    if (wrap_ && !space && w > maxWidth_ + 0.5f) {
      addLongWord(token, font, size, color);
      return;
    }
    // The line's width still includes its trailing space here. With maxWidth 100 and 90 used, a
    // word of 12 wraps (102 > 100.5) and one of 10 stays.
    if (wrap_ && !space && !line_.pieces.empty() && line_.width + w > maxWidth_ + 0.5f) {
      breakLine(size);
    }
    // After a hard break wrapped_ is false, so spaces that indent a new line are kept.
    if (space && line_.pieces.empty() && wrapped_) return;  // no leading space after a wrap
    place(token, font, size, color, w);
  }

  // Ends the line; an empty line takes the height of the given size.
  void breakLine(float size, bool hard = false) {
    // A line without pieces has noted no size, so without this it would have no height.
    if (line_.pieces.empty()) {
      maxSize_ = std::max(maxSize_, size);
      maxAscent_ = std::max(maxAscent_, size * 0.8f);
    }
    finish();
    wrapped_ = !hard;
  }

  TextLayout done() {
    // A line break at the very end therefore adds no empty line, and empty input gives a layout
    // without lines.
    if (!line_.pieces.empty()) finish();
    return std::move(layout_);
  }

 private:
  // A word wider than a whole line (a long folder path) starts a line of its own and is cut
  // where each line is full, after the last "/" there when there is one; a cut never splits a
  // character.
  void addLongWord(std::string word, ImFont* font, float size, const glm::vec4& color) {
    if (!line_.pieces.empty()) {
      breakLine(size);
    }
    while (!word.empty()) {
      size_t fit = 0;
      // Grows the piece one character at a time; fit keeps the last end that still fitted.
      for (size_t next = codePointEnd(word, 0); next <= word.size();
           next = codePointEnd(word, next)) {
        if (measure(font, size, word.substr(0, next)) > maxWidth_ + 0.5f) break;
        fit = next;
        if (next == word.size()) break;
      }
      if (fit == 0) {
        fit = codePointEnd(word, 0);  // one character a line at the least
      } else if (fit < word.size()) {
        // A slash at index 0 is ignored, or "/" would stand alone on a line. When "/home/mu" fits,
        // the slash at 5 makes fit 6 and "/home/" is placed.
        const size_t slash = word.rfind('/', fit - 1);
        if (slash != std::string::npos && slash > 0) fit = slash + 1;
      }
      const std::string piece = word.substr(0, fit);
      place(piece, font, size, color, measure(font, size, piece));
      word.erase(0, fit);
      // The last piece leaves its line open, so the text after the word continues beside it.
      if (!word.empty()) breakLine(size);
    }
  }

  // The end of the UTF-8 character that starts at byte i.
  static size_t codePointEnd(const std::string& s, size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length. A stray continuation byte counts as one character, and the
    // min below stops a cut-off sequence at the end of the string.
    const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(s.size(), i + length);
  }

  void place(const std::string& token, ImFont* font, float size, const glm::vec4& color, float w) {
    if (!line_.pieces.empty()) {
      TextPiece& last = line_.pieces.back();
      // Tokens of one style join into one piece, which keeps its first x and is drawn with one
      // call.
      if (last.font == font && last.size == size && last.color == color) {
        last.text += token;
        last.width += w;
        line_.width += w;
        noteSize(size, font);
        return;
      }
    }
    line_.pieces.push_back({token, font, size, color, line_.width, 0.0f, w});
    line_.width += w;
    noteSize(size, font);
  }

  void noteSize(float size, const ImFont* font) {
    maxSize_ = std::max(maxSize_, size);
    maxAscent_ = std::max(maxAscent_, ascentOf(font, size));
  }

  void finish() {
    // Spaces that end a line stay in its text but take no room: a line measures what it shows.
    for (auto it = line_.pieces.rbegin(); it != line_.pieces.rend(); ++it) {
      const size_t keep = it->text.find_last_not_of(' ');
      if (keep == std::string::npos) {
        // A piece of spaces alone pulls the width back to its start, and the search goes on to the
        // piece before it.
        line_.width = it->x;
        continue;
      }
      line_.width = it->x + measure(it->font, it->size, it->text.substr(0, keep + 1));
      break;
    }
    line_.height = maxSize_ * spacing_;
    const float top = layout_.height;
    for (TextPiece& p : line_.pieces) {
      // Smaller text moves down to the shared baseline: with ascents 30 and 15 on a line, the
      // second piece starts 15 lower.
      p.y = top + (maxAscent_ - ascentOf(p.font, p.size));
    }
    layout_.width = std::max(layout_.width, line_.width);
    layout_.height += line_.height;
    layout_.lines.push_back(std::move(line_));
    // wrapped_ is not reset here, because breakLine() sets it afterwards for the line that
    // follows.
    line_ = {};
    maxSize_ = 0.0f;
    maxAscent_ = 0.0f;
  }

  float maxWidth_;
  bool wrap_;
  float spacing_;
  bool wrapped_ = false;
  TextLine line_;
  TextLayout layout_;
  float maxSize_ = 0.0f;
  float maxAscent_ = 0.0f;
};

}  // namespace

TextLayout layoutRichText(const std::vector<engine::TextRun>& runs, const UiFonts& fonts,
                          float scale, float maxWidth, bool wrap, float lineSpacing) {
  LineBuilder lines(maxWidth, wrap, lineSpacing > 0.0f ? lineSpacing : 1.0f);
  for (const engine::TextRun& r : runs) {
    const float size = std::max(1.0f, r.style.size * scale);
    if (r.lineBreak) {
      lines.breakLine(size, true);
      continue;
    }
    ImFont* font = fonts.pick(size, r.style.bold);
    for (const std::string& t : tokens(r.text)) {
      lines.add(t, font, size, r.style.color);
    }
  }
  return lines.done();
}

bool fitsIn(const TextLayout& layout, float width, float height) {
  return layout.width <= width + 0.5f && layout.height <= height + 0.5f;
}

namespace {

// Drops the last UTF-8 character of s.
void popCharacter(std::string& s) {
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) return;  // the lead byte (or plain ASCII) ends the character
  }
}

// Cuts a line to width, ending it in "…".
void ellipsize(TextLine& line, float width) {
  static const std::string kEllipsis = "\xE2\x80\xA6";
  while (!line.pieces.empty()) {
    TextPiece& last = line.pieces.back();
    const float dots = measure(last.font, last.size, kEllipsis);
    if (last.x + measure(last.font, last.size, last.text) + dots <= width + 0.5f ||
        last.text.empty()) {
      // An emptied piece is removed so that cutting goes on in the one before it. The last
      // remaining piece takes the dots even where they are wider than the box.
      if (last.text.empty() && line.pieces.size() > 1) {
        line.pieces.pop_back();
        continue;
      }
      // Trailing spaces before the dots read as a gap.
      while (!last.text.empty() && last.text.back() == ' ') last.text.pop_back();
      last.text += kEllipsis;
      last.width = measure(last.font, last.size, last.text);
      line.width = last.x + last.width;
      return;
    }
    popCharacter(last.text);
  }
}

}  // namespace

TextLayout layoutToFit(const std::vector<engine::TextRun>& runs, const UiFonts& fonts, float scale,
                       float width, float height, bool wrap, float lineSpacing, bool shrink,
                       bool ellipsis) {
  TextLayout layout = layoutRichText(runs, fonts, scale, width, wrap, lineSpacing);
  // Steps of 6 %: the size that fits is found within a few layouts of the longest caption.
  for (float s = scale * 0.94f; shrink && !fitsIn(layout, width, height) && s >= scale * 0.5f;
       s *= 0.94f) {
    // Starts again from the runs, as the wrapping changes with the size. From scale 1 the last
    // size tried is about 0.506 (eleven steps); if none fits, that smallest layout is kept.
    layout = layoutRichText(runs, fonts, s, width, wrap, lineSpacing);
  }
  // Looks at width alone: a block that is too tall keeps all its lines.
  if (ellipsis && layout.width > width + 0.5f) {
    layout.width = 0.0f;
    for (TextLine& line : layout.lines) {
      if (line.width > width + 0.5f) ellipsize(line, width);
      layout.width = std::max(layout.width, line.width);
    }
  }
  return layout;
}

ImVec2 alignBlock(ImVec2 size, ImVec2 min, ImVec2 max, engine::TextAnchor alignment) {
  const float w = max.x - min.x;
  const float h = max.y - min.y;
  // Free space times 0, 0.5 or 1: a block of 40 in a box of 100 starts at 0, 30 or 60. A block
  // larger than the box makes this negative and sticks out on the opposite side.
  const float x = min.x + (w - size.x) * 0.5f * static_cast<float>(column(alignment));
  const float y = min.y + (h - size.y) * 0.5f * static_cast<float>(row(alignment));
  return {x, y};
}

void drawTextLayout(ImDrawList& list, const TextLayout& layout, ImVec2 min, ImVec2 max,
                    engine::TextAnchor alignment, float alpha, bool shadow) {
  const ImVec2 origin = alignBlock({layout.width, layout.height}, min, max, alignment);
  const float w = max.x - min.x;
  for (const TextLine& line : layout.lines) {
    const float lineX = min.x + (w - line.width) * 0.5f * static_cast<float>(column(alignment));
    for (const TextPiece& p : line.pieces) {
      if (p.font == nullptr) continue;
      // Whole pixels keep the glyphs sharp.
      const ImVec2 at(std::round(lineX + p.x), std::round(origin.y + p.y));
      const char* b = p.text.data();
      const char* e = b + p.text.size();
      if (shadow) {
        // 6 % of the size but at least one pixel: 1.2 for size 20, 1 for size 10. The shadow goes
        // first so the text covers it.
        const float off = std::max(1.0f, p.size * 0.06f);
        list.AddText(p.font, p.size, ImVec2(at.x + off, at.y + off),
                     packColor({0.0f, 0.0f, 0.02f, 0.55f * p.color.a}, alpha), b, e);
      }
      list.AddText(p.font, p.size, at, packColor(p.color, alpha), b, e);
    }
  }
}

}  // namespace platform
