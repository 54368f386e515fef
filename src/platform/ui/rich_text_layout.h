#pragma once

#include <imgui.h>

#include <string>
#include <vector>

#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"

namespace platform {

class UiFonts;

// One stretch of one style placed in a text block (pixels from the block's top left).
struct TextPiece {
  std::string text;
  ImFont* font = nullptr;
  float size = 0.0f;  // pixels
  glm::vec4 color{1.0f};
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
};

struct TextLine {
  std::vector<TextPiece> pieces;
  float width = 0.0f;
  float height = 0.0f;
};

// A block of styled lines: runs broken at line breaks and, with wrapping, between words.
struct TextLayout {
  std::vector<TextLine> lines;
  float width = 0.0f;
  float height = 0.0f;
};

// Lays runs out with sizes of style.size * scale pixels; lines wider than maxWidth break
// between words when wrap is on, and a word wider than a whole line (a long path) is cut
// between its characters, after a "/" where it can. Pieces share a baseline per line.
TextLayout layoutRichText(const std::vector<engine::TextRun>& runs, const UiFonts& fonts,
                          float scale, float maxWidth, bool wrap, float lineSpacing);

// Whether a laid-out block fits a box of this size (half a pixel of slack for rounding).
bool fitsIn(const TextLayout& layout, float width, float height);

// Lays the runs out to fit a box: with shrink, at smaller sizes (down to half of scale) until
// the block fits; with ellipsis, lines still wider than the box are cut and end in "…".
TextLayout layoutToFit(const std::vector<engine::TextRun>& runs, const UiFonts& fonts, float scale,
                       float width, float height, bool wrap, float lineSpacing, bool shrink,
                       bool ellipsis);

// Draws a laid-out block aligned in the rectangle (window coordinates, y down); colours are
// multiplied by alpha; shadow adds a soft dark copy below.
void drawTextLayout(ImDrawList& list, const TextLayout& layout, ImVec2 min, ImVec2 max,
                    engine::TextAnchor alignment, float alpha, bool shadow);

// Where a block of this size starts inside the rectangle for an alignment.
ImVec2 alignBlock(ImVec2 size, ImVec2 min, ImVec2 max, engine::TextAnchor alignment);

}  // namespace platform
