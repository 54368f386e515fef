/*
 * Turns a label's markup into styled runs in one pass over the characters. Literal characters
 * gather in a pending buffer; a tag that is accepted first flushes that buffer under the style in
 * force and then changes the style state, so this order decides which text gets which look. A tag
 * that cannot be read or applied falls back to plain characters instead of an error. Stripping the
 * markup runs the same parse and drops the styles, so both results agree on what counts as a tag.
 */
#include "engine/ui/rich_text.h"

#include <charconv>

#include "engine/io/ascii_case.h"

namespace engine {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Removes one matching pair of quotes. The length check keeps a lone quote from counting as both
// ends.
std::string_view unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    return v.substr(1, v.size() - 2);
  }
  return v;
}

std::optional<float> parseSize(std::string_view v) {
  v = unquote(v);
  float out = 0.0f;
  const char* end = v.data() + v.size();
  auto [ptr, ec] = std::from_chars(v.data(), end, out);
  // The number must fill the whole value, so 12px is rejected at the p. Written as a negated
  // comparison, the test also turns away NaN, which from_chars can produce; infinity fails the
  // upper limit.
  if (ec != std::errc() || ptr != end || !(out > 0.0f) || out > 1000.0f) {
    return std::nullopt;
  }
  return out;
}

enum class TagKind { None, OpenBold, CloseBold, OpenSize, CloseSize, OpenColor, CloseColor };

struct Tag {
  TagKind kind = TagKind::None;
  float size = 0.0f;
  glm::vec4 color{1.0f};
};

// What the inside of <...> means; None when it is not a tag we know.
Tag classify(std::string_view inner) {
  // Without an '=' the find gives npos and the whole inside becomes the name. Lowering it makes
  // tag names work in either case.
  const std::string name = io::lowerAscii(inner.substr(0, inner.find('=')));
  Tag tag;
  if (inner.find('=') == std::string_view::npos) {
    if (name == "b") tag.kind = TagKind::OpenBold;
    if (name == "/b") tag.kind = TagKind::CloseBold;
    if (name == "/size") tag.kind = TagKind::CloseSize;
    if (name == "/color") tag.kind = TagKind::CloseColor;
    return tag;
  }
  const std::string_view value = inner.substr(inner.find('=') + 1);
  if (name == "size") {
    if (auto s = parseSize(value)) {
      tag.kind = TagKind::OpenSize;
      tag.size = *s;
    }
  } else if (name == "color") {
    if (auto c = parseHexColor(unquote(value))) {
      tag.kind = TagKind::OpenColor;
      tag.color = *c;
    }
  }
  return tag;
}

// Walks the text, calling onText for literal stretches and tracking the style stacks.
class Parser {
 public:
  explicit Parser(const TextStyle& base) : base_(base) {}

  std::vector<TextRun> run(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
      const char c = text[i];
      if (c == '\n') {
        flush();
        runs_.push_back({"", current(), true});
        ++i;
        continue;
      }
      if (c == '<') {
        const size_t close = text.find('>', i + 1);
        const size_t nextOpen = text.find('<', i + 1);
        // The tag must close before another '<' opens: in "2 < 3 < 4 > 1" the first '<' meets the
        // second before the '>', so it stays text. When apply refuses, this one character is kept
        // as text and the scan resumes right after it.
        if (close != std::string_view::npos &&
            (nextOpen == std::string_view::npos || close < nextOpen) &&
            apply(classify(text.substr(i + 1, close - i - 1)))) {
          i = close + 1;
          continue;
        }
      }
      pending_ += c;
      ++i;
    }
    flush();
    // The runs are moved out, so a Parser is good for one call.
    return std::move(runs_);
  }

 private:
  // The innermost open size and colour replace the base ones. Bold is a depth count, so nested
  // bold ends with its outermost closer, and markup cannot switch off a bold base.
  TextStyle current() const {
    TextStyle s = base_;
    if (!sizes_.empty()) s.size = sizes_.back();
    if (!colors_.empty()) s.color = colors_.back();
    s.bold = base_.bold || boldDepth_ > 0;
    return s;
  }

  // A style change ends the pending stretch; returns false when the tag stays literal.
  bool apply(const Tag& tag) {
    switch (tag.kind) {
      case TagKind::None:
        return false;
      case TagKind::OpenBold:
        flush();
        ++boldDepth_;
        return true;
      case TagKind::CloseBold:
        // Tested before the flush, so a stray closer changes nothing and joins the pending text.
        if (boldDepth_ == 0) return false;
        flush();
        --boldDepth_;
        return true;
      case TagKind::OpenSize:
        flush();
        sizes_.push_back(tag.size);
        return true;
      case TagKind::CloseSize:
        if (sizes_.empty()) return false;
        flush();
        sizes_.pop_back();
        return true;
      case TagKind::OpenColor:
        flush();
        colors_.push_back(tag.color);
        return true;
      case TagKind::CloseColor:
        if (colors_.empty()) return false;
        flush();
        colors_.pop_back();
        return true;
    }
    return false;
  }

  // Must run before a style change, since it reads the current style. Text in the same style as
  // the last run is appended to it: x, an empty bold pair, then y gives the single run xy. A line
  // break run is never extended.
  void flush() {
    if (pending_.empty()) return;
    const TextStyle s = current();
    if (!runs_.empty() && !runs_.back().lineBreak && runs_.back().style == s) {
      runs_.back().text += pending_;
    } else {
      runs_.push_back({pending_, s, false});
    }
    pending_.clear();
  }

  TextStyle base_;
  std::vector<TextRun> runs_;
  std::string pending_;
  std::vector<float> sizes_;
  std::vector<glm::vec4> colors_;
  int boldDepth_ = 0;
};

}  // namespace

std::optional<glm::vec4> parseHexColor(std::string_view text) {
  if (text.empty() || text.front() != '#' || (text.size() != 7 && text.size() != 9)) {
    return std::nullopt;
  }
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // Seven characters give three channels and nine give four, so alpha stays 1 in the short form.
  // "#FF8000" becomes 1, 128/255 (about 0.5), 0, 1.
  for (size_t k = 0; k * 2 + 1 < text.size(); ++k) {
    const int hi = hexDigit(text[1 + k * 2]);
    const int lo = hexDigit(text[2 + k * 2]);
    if (hi < 0 || lo < 0) {
      return std::nullopt;
    }
    channels[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  return glm::vec4(channels[0], channels[1], channels[2], channels[3]);
}

std::vector<TextRun> parseRichText(std::string_view text, const TextStyle& base) {
  return Parser(base).run(text);
}

std::string stripRichText(std::string_view text) {
  std::string out;
  for (const TextRun& r : parseRichText(text, TextStyle{})) {
    out += r.lineBreak ? std::string("\n") : r.text;
  }
  return out;
}

}  // namespace engine
