#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The look of a stretch of text. size in canvas reference units; colour RGBA 0..1.
struct TextStyle {
  float size = 24.0f;
  bool bold = false;
  glm::vec4 color{1.0f};

  bool operator==(const TextStyle&) const = default;
};

// One stretch of text in one style. A line break is a run of its own with lineBreak set and
// empty text (its style still sets the height of an empty line).
struct TextRun {
  std::string text;
  TextStyle style;
  bool lineBreak = false;

  bool operator==(const TextRun&) const = default;
};

// Splits labels with markup into styled runs. Tags: <b>, <size=N>, <color=#RRGGBB> and
// <color=#RRGGBBAA>, each closed by </b>, </size>, </color>; they nest, an unclosed tag lasts to
// the end, and a tag that is not understood (or a closer with nothing open) stays as text.
std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base);

// The characters a reader sees: markup removed, line breaks kept.
std::string stripRichText(std::string_view text);

// "#RRGGBB" or "#RRGGBBAA" (hex digits in either case) as RGBA 0..1.
std::optional<glm::vec4> parseHexColor(std::string_view text);

}  // namespace engine
