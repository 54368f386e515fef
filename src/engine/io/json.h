#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine::io {

// The one JSON document type of the game (level files, tunnel plans, preferences). Objects keep
// their keys in file order. Integers written without fraction or exponent are integer values
// (is_number_integer()); everything else numeric is a double.
using Json = nlohmann::ordered_json;

// Limits of parseJson: deeper nesting is refused so that no later walk over the document
// (copy, dump, destruction) can exhaust the stack.
constexpr int kMaxJsonDepth = 200;

// Parses a whole document. A UTF-8 byte-order mark at the start is skipped. Refused, with
// error "line L, column C: what" (both 1-based): malformed text, text after the document,
// invalid UTF-8 in strings, a key given twice in one object, numbers out of the double range,
// nesting deeper than kMaxJsonDepth.
std::optional<Json> parseJson(std::string_view text, std::string& error);

// "null", "a boolean", "a number", "a string", "an array", "an object": for messages.
const char* jsonTypeName(const Json& value);

// Compact text of a document (indent < 0) or indented text. Strings that are not valid UTF-8
// have each bad byte replaced by U+FFFD instead of failing; non-finite numbers become null.
std::string dumpJson(const Json& value, int indent = -1);

// How the game writes numbers in its own JSON output: a float with 9 significant digits
// ("%.9g", enough to read back the same float), a double with 17 ("%.17g"). The value must be
// finite (JSON has no NaN or infinity); callers decide what a non-finite value means.
std::string formatFloat(float value);
std::string formatDouble(double value);

}  // namespace engine::io
