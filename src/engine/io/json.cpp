/*
 * Parses JSON text more strictly than nlohmann does alone and writes values back as text.
 * parseJson gives the parser a callback that watches depth, repeated keys and number range while
 * the text is read, and throws Refusal to stop it. Parser errors and refusals are caught, put into
 * error and answered with an empty result.
 */
#include "engine/io/json.h"

#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace engine::io {
namespace {

// A problem the parse callback found; nlohmann's parser lets it through to parseJson.
struct Refusal {
  std::string what;
};

std::string position(std::string_view text, size_t byte) {
  // nlohmann counts the byte it stopped at from 1.
  const size_t end = std::min(byte == 0 ? 0 : byte - 1, text.size());
  int line = 1;
  size_t lineStart = 0;
  for (size_t i = 0; i < end; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(end - lineStart + 1);
}

// nlohmann's message without its "[json.exception...] parse error at line 1, column 2: " prefix.
std::string description(const std::string& what) {
  const size_t column = what.find("column ");
  const size_t colon = what.find(": ", column == std::string::npos ? 0 : column);
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string& error) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    text.remove_prefix(3);
  }
  // Keys seen in each open object; the callback sees keys and values as they are read.
  std::vector<std::unordered_set<std::string>> keys;
  // The innermost open object is at the back of keys, so {"a":{"a":1}} puts its two keys into
  // separate sets and passes.
  const auto check = [&keys](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // The outermost container comes at depth 0, so 200 levels pass and the 201st is refused.
        if (depth >= kMaxJsonDepth) {
          throw Refusal{"nested deeper than " + std::to_string(kMaxJsonDepth) + " levels"};
        }
        if (event == Json::parse_event_t::object_start) {
          keys.emplace_back();
        }
        break;
      case Json::parse_event_t::object_end:
        keys.pop_back();
        break;
      case Json::parse_event_t::key:
        // This has to happen during the parse, as the finished object holds one entry per key and
        // no longer shows a repeat.
        if (!keys.back().insert(parsed.get_ref<const std::string&>()).second) {
          throw Refusal{"duplicate key \"" + parsed.get<std::string>() + "\""};
        }
        break;
      case Json::parse_event_t::value:
        if (parsed.is_number_float() && !std::isfinite(parsed.get<double>())) {
          throw Refusal{"number out of range"};
        }
        break;
      case Json::parse_event_t::array_end:
        break;
    }
    return true;
  };
  try {
    // The specific nlohmann exceptions are caught before their base class Json::exception, which
    // would otherwise take them.
    return Json::parse(text.begin(), text.end(), check);
  } catch (const Json::parse_error& e) {
    error = position(text, e.byte) + ": " + description(e.what());
  } catch (const Refusal& r) {
    error = r.what;
  } catch (const Json::out_of_range&) {
    error = "number out of range";
  } catch (const Json::exception& e) {
    error = e.what();
  }
  return std::nullopt;
}

const char* jsonTypeName(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::binary:
      return "binary data";
  }
  return "a value";
}

std::string dumpJson(const Json& value, int indent) {
  return value.dump(indent, ' ', false, Json::error_handler_t::replace);
}

std::string formatFloat(float value) {
  char buf[32];
  // 0.1f becomes "0.100000001"; a long result such as "-1.17549435e-38" has 15 characters and
  // fits.
  std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
  return buf;
}

std::string formatDouble(double value) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", value);
  return buf;
}

}  // namespace engine::io
