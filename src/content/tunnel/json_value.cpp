/*
 * Turns JSON text into a tree of JsonValue nodes in a single left-to-right pass. JsonValue::parse
 * builds a parser on the stack, and document() checks that the text holds one value with nothing
 * but white space around it. Each value is picked by its first character, and objects and arrays
 * recurse through value() for their contents. All the parsing methods share one cursor, pos_, and
 * report failure by returning false, which every caller passes straight up. The first failure's
 * message and position are kept, and parse turns them into the error text.
 */
#include "content/tunnel/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace content {

// Recursive-descent parser with a depth limit, so a hostile file cannot exhaust the stack.
class JsonParser {
 public:
  explicit JsonParser(std::string_view text) : text_(text) {}

  bool document(JsonValue& out) {
    skipSpace();
    if (!value(out, 0)) {
      return false;
    }
    // Without this second skip, a file ending in a newline would be rejected as having extra text.
    skipSpace();
    if (pos_ != text_.size()) {
      return fail("unexpected text after the document");
    }
    return true;
  }

  std::string error() const {
    int line = 1;
    int column = 1;
    for (size_t i = 0; i < errorPos_ && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++line;
        column = 1;
      } else {
        ++column;
      }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message_;
  }

 private:
  // The root is at depth 0 and the check is depth > kMaxDepth, so 65 nested empty arrays parse and
  // a 66th fails.
  static constexpr int kMaxDepth = 64;

  // Returns false in every case, so callers can write "return fail(...)". Only the first message
  // is stored, together with the cursor at that moment.
  bool fail(std::string message) {
    if (message_.empty()) {
      message_ = std::move(message);
      errorPos_ = pos_;
    }
    return false;
  }

  void skipSpace() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Moves the cursor only on a full match. It doesn't look at what follows: in "truex" the word
  // matches, and the caller then rejects the "x" where it wants a separator or the end.
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) == word) {
      pos_ += word.size();
      return true;
    }
    return false;
  }

  bool value(JsonValue& out, int depth) {
    if (depth > kMaxDepth) {
      return fail("nesting too deep");
    }
    if (pos_ >= text_.size()) {
      return fail("unexpected end of the text");
    }
    const char c = text_[pos_];
    if (c == '{') {
      return object(out, depth);
    }
    if (c == '[') {
      return array(out, depth);
    }
    if (c == '"') {
      out.type_ = JsonValue::Type::String;
      return string(out.string_);
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      return number(out);
    }
    if (literal("true")) {
      out.type_ = JsonValue::Type::Bool;
      out.bool_ = true;
      return true;
    }
    if (literal("false")) {
      out.type_ = JsonValue::Type::Bool;
      out.bool_ = false;
      return true;
    }
    if (literal("null")) {
      out.type_ = JsonValue::Type::Null;
      return true;
    }
    return fail("expected a value");
  }

  bool object(JsonValue& out, int depth) {
    out.type_ = JsonValue::Type::Object;
    ++pos_;
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
      return true;
    }
    // After a comma the loop demands another quoted key, so a trailing comma as in {"a":1,} fails.
    while (true) {
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] != '"') {
        return fail("expected a key in quotes");
      }
      std::string key;
      if (!string(key)) {
        return false;
      }
      skipSpace();
      if (pos_ >= text_.size() || text_[pos_] != ':') {
        return fail("expected ':'");
      }
      ++pos_;
      skipSpace();
      JsonValue member;
      if (!value(member, depth + 1)) {
        return false;
      }
      // With a repeated key the later value replaces the earlier one: {"a":1,"a":2} leaves a
      // single member holding 2.
      out.members_[key] = std::move(member);
      skipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == '}') {
        ++pos_;
        return true;
      }
      return fail("expected ',' or '}'");
    }
  }

  bool array(JsonValue& out, int depth) {
    out.type_ = JsonValue::Type::Array;
    ++pos_;
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
      return true;
    }
    while (true) {
      skipSpace();
      JsonValue item;
      // After a comma this must find a value, so "[1,]" fails at the bracket with "expected a
      // value".
      if (!value(item, depth + 1)) {
        return false;
      }
      out.items_.push_back(std::move(item));
      skipSpace();
      if (pos_ < text_.size() && text_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < text_.size() && text_[pos_] == ']') {
        ++pos_;
        return true;
      }
      return fail("expected ',' or ']'");
    }
  }

  // Writes a code point as one to four bytes: the lead byte marks the length and each following
  // byte carries six bits. For example, 0xE9 takes the two-byte branch: 0xC0 | 3 gives 0xC3 and
  // 0x80 | 0x29 gives 0xA9.
  static void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  bool hex4(uint32_t& out) {
    if (pos_ + 4 > text_.size()) {
      return fail("short \\u escape");
    }
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = text_[pos_++];
      // Shifts the earlier digits up by four bits to make room for the next, so "00e9" builds up
      // 0, 0, 0xE, 0xE9.
      out <<= 4;
      if (h >= '0' && h <= '9') {
        out |= static_cast<uint32_t>(h - '0');
      } else if (h >= 'a' && h <= 'f') {
        out |= static_cast<uint32_t>(h - 'a' + 10);
      } else if (h >= 'A' && h <= 'F') {
        out |= static_cast<uint32_t>(h - 'A' + 10);
      } else {
        return fail("bad \\u escape");
      }
    }
    return true;
  }

  // Expects the cursor on the opening quote and leaves it just past the closing one. Text is
  // appended without clearing out, so callers must pass an empty string.
  bool string(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < text_.size()) {
      const char c = text_[pos_++];
      if (c == '"') {
        return true;
      }
      // The cast matters where char is signed: bytes of 0x80 and above would be negative there,
      // and UTF-8 text would be refused as control characters.
      if (static_cast<unsigned char>(c) < 0x20) {
        return fail("control character in a string");
      }
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) {
        // Leaves the while loop, so a backslash at the very end of the text is reported as an
        // unterminated string.
        break;
      }
      const char e = text_[pos_++];
      switch (e) {
        case '"':
        case '\\':
        case '/':
          out += e;
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'u': {
          uint32_t cp = 0;
          if (!hex4(cp)) {
            return false;
          }
          if (cp >= 0xD800 && cp < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
            pos_ += 2;
            uint32_t low = 0;
            if (!hex4(low)) {
              return false;
            }
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, cp);
          break;
        }
        default:
          return fail("bad escape in a string");
      }
    }
    return fail("unterminated string");
  }

  bool number(JsonValue& out) {
    const size_t start = pos_;
    bool integer = true;
    if (text_[pos_] == '-') {
      ++pos_;
    }
    // Consumes a run of digits and returns false if there were none, which is what rejects "-",
    // "1." and "1e".
    auto digits = [this] {
      const size_t s = pos_;
      while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
        ++pos_;
      }
      return pos_ > s;
    };
    if (!digits()) {
      return fail("bad number");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      integer = false;
      ++pos_;
      if (!digits()) {
        return fail("bad number");
      }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      integer = false;
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
        ++pos_;
      }
      if (!digits()) {
        return fail("bad number");
      }
    }
    // strtod needs a terminating null, which a string_view doesn't guarantee, hence the copy.
    const std::string token(text_.substr(start, pos_ - start));
    out.type_ = JsonValue::Type::Number;
    out.number_ = std::strtod(token.c_str(), nullptr);
    // A literal too large for a double, such as 1e400, becomes infinity and is refused here.
    if (!std::isfinite(out.number_)) {
      return fail("number out of range");
    }
    if (integer) {
      int64_t n = 0;
      const auto [ptr, ec] = std::from_chars(token.data(), token.data() + token.size(), n);
      // An integer beyond int64 isn't an error: for 9223372036854775808, from_chars reports out of
      // range, so integer_ is false, int_ stays 0 and only number_ holds the value.
      out.integer_ = ec == std::errc() && ptr == token.data() + token.size();
      out.int_ = n;
    }
    return true;
  }

  // A view, not a copy, so the caller's text must outlive the parser.
  std::string_view text_;
  size_t pos_ = 0;
  std::string message_;
  size_t errorPos_ = 0;
};

std::optional<JsonValue> JsonValue::parse(std::string_view text, std::string& error) {
  JsonParser parser(text);
  JsonValue out;
  // On failure the partly filled tree is dropped; on success error is left untouched.
  if (!parser.document(out)) {
    error = parser.error();
    return std::nullopt;
  }
  return out;
}

const JsonValue* JsonValue::find(const std::string& key) const {
  if (type_ != Type::Object) {
    return nullptr;
  }
  auto it = members_.find(key);
  // The pointer refers to a node owned by this object's map, so it mustn't be used after this
  // value is destroyed.
  return it == members_.end() ? nullptr : &it->second;
}

const char* JsonValue::typeName(Type type) {
  switch (type) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return "a boolean";
    case Type::Number:
      return "a number";
    case Type::String:
      return "a string";
    case Type::Array:
      return "an array";
    case Type::Object:
      return "an object";
  }
  return "a value";
}

}  // namespace content
