#pragma once

#include <string>
#include <vector>

#include "engine/ui/graphic.h"
#include "engine/ui/rich_text.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A text label. With richText the string may carry <size=N>, <b> and <color=#RRGGBB[AA]>
// markup; "\n" breaks lines. fontSize in canvas reference units; color is the colour of text
// outside <color> tags. Hidden while the component is disabled.
class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 24.0f;
  bool bold = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool richText = true;
  // Wrap at the rectangle's width (otherwise lines run on).
  bool wrap = true;
  // Multiplies the line height.
  float lineSpacing = 1.0f;
  // A soft dark copy under the text for readability on bright backgrounds.
  bool shadow = false;
  // Drawn smaller, down to half of fontSize, where it would not fit its rectangle otherwise
  // (captions and messages that differ in length from one language to the other).
  bool shrinkToFit = false;
  // A line that still runs past the rectangle's right edge is cut and ends in "…" (names the
  // player chose: song titles, file names, folders).
  bool ellipsis = false;

  // The text split into styled runs (one plain run when richText is off).
  std::vector<TextRun> runs() const;
  // What a reader sees: markup removed.
  std::string visibleText() const;
};

}  // namespace engine
