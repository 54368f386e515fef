/*
 * Converts a colour to its stored text and back with to_chars and from_chars. format() keeps three
 * decimals, so a channel may come back changed by about 0.0005. parse() gives either a full colour
 * or nothing, with no partial result.
 */
#include "progression/color_text.h"

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <vector>

namespace ColorText {
namespace {

void removeAll(std::string& s, std::string_view what) {
  // One pass from left to right: the search resumes at the cut, so text that joins up across it is
  // not matched again.
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at)) {
    s.erase(at, what.size());
  }
}

std::string_view trimmed(std::string_view s) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  while (!s.empty() && blank(s.front())) {
    s.remove_prefix(1);
  }
  while (!s.empty() && blank(s.back())) {
    s.remove_suffix(1);
  }
  return s;
}

// from_chars never looks at the locale, so "0.5" reads the same on every machine.
std::optional<float> number(std::string_view piece) {
  piece = trimmed(piece);
  // from_chars accepts a leading minus but not a plus, so one plus is dropped first.
  if (!piece.empty() && piece.front() == '+') {
    piece.remove_prefix(1);
  }
  float value = 0.0f;
  const char* end = piece.data() + piece.size();
  const auto [ptr, ec] = std::from_chars(piece.data(), end, value, std::chars_format::general);
  // ptr != end refuses a tail, as in "0.5x". from_chars also reads "inf" and "nan", hence the
  // finite test.
  if (piece.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

void appendChannel(std::string& out, float v) {
  if (!std::isfinite(v)) {
    v = 0.0f;
  }
  // Anything that rounds to zero is written "0.000", never "-0.000".
  if (std::fabs(v) < 0.0005f) {
    v = 0.0f;
  }
  // Ample: the largest float has 39 digits before the point, so sign, point and decimals bring it
  // to 44 characters.
  char buffer[64];
  const auto [ptr, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 3);
  out.append(buffer, ec == std::errc() ? ptr : buffer);
}

}  // namespace

std::optional<glm::vec4> parse(const std::string& text) {
  std::string rest = text;
  removeAll(rest, "RGBA(");
  removeAll(rest, ")");
  std::vector<std::string_view> pieces;
  std::string_view view(rest);
  // The pieces are views into rest, which must stay unchanged until they are read. Text after a
  // fourth comma is ignored.
  while (pieces.size() < 4) {
    const size_t comma = view.find(',');
    pieces.push_back(view.substr(0, comma));
    // Without this break npos + 1 would wrap to 0 and the last piece would repeat: "1,2" would
    // pass as 1, 2, 2, 2.
    if (comma == std::string_view::npos) {
      break;
    }
    view.remove_prefix(comma + 1);
  }
  if (pieces.size() < 4) {
    return std::nullopt;
  }
  glm::vec4 c;
  for (int i = 0; i < 4; ++i) {
    const auto v = number(pieces[static_cast<size_t>(i)]);
    if (!v) {
      return std::nullopt;
    }
    c[i] = *v;
  }
  return c;
}

std::string format(const glm::vec4& c) {
  std::string out = "RGBA(";
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      out += ", ";
    }
    appendChannel(out, c[i]);
  }
  out += ")";
  return out;
}

}  // namespace ColorText
