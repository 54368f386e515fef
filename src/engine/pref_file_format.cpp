/*
 * Converts preferences between a map of int, float and string values and a JSON document that tags
 * each entry with its type. parsePrefsFile refuses the whole document only for broken JSON, a
 * foreign format or a missing "prefs" object; a single unreadable entry is kept as JSON text, and
 * numbers that do not fit are adjusted with a note. writePrefsFile takes both maps back, so
 * unreadable entries survive a rewrite. Strings that are not valid UTF-8 are stored as base64.
 */
#include "engine/pref_file_format.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/io/json.h"
#include "engine/io/utf8.h"

namespace engine {
namespace {

using io::Json;

constexpr char kBase64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();
constexpr double kFloatMax = std::numeric_limits<float>::max();
// Doubles below this round to a finite float (FLT_MAX plus half a step); 2^128 - 2^103.
constexpr double kFloatRoundLimit = 340282356779733661637539395458142568448.0;

// d as the nearest float; |d| must be below kFloatRoundLimit. The cast itself is only defined
// up to FLT_MAX, so the last half step is done by hand.
float nearestFloat(double d) {
  if (d > kFloatMax) return static_cast<float>(kFloatMax);
  if (d < -kFloatMax) return static_cast<float>(-kFloatMax);
  return static_cast<float>(d);
}

// Gives -1 for '=' too, so decodeBase64 refuses padding anywhere but at the end.
int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// The number as written in the file, for the notes.
std::string shown(const Json& value) { return io::dumpJson(value); }

int clampToInt(int64_t v) {
  return static_cast<int>(v < kIntMin ? kIntMin : v > kIntMax ? kIntMax : v);
}

// An int entry's value; a note when it had to change. nullopt when it is not a number.
std::optional<int> readInt(const std::string& key, const Json& value,
                           std::vector<std::string>& notes) {
  // Records the note and passes the result through, so each branch can return it directly.
  const auto changed = [&](int result, const char* why) {
    notes.push_back(key + ": " + shown(value) + " " + why + "; read as " + std::to_string(result));
    return result;
  };
  // Unsigned values come first: one above the int64_t range would be misread as signed.
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    return u > static_cast<uint64_t>(kIntMax)
               ? changed(static_cast<int>(kIntMax), "is beyond the whole-number range")
               : static_cast<int>(u);
  }
  if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    const int result = clampToInt(v);
    return result == v ? result : changed(result, "is beyond the whole-number range");
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();  // finite: the parser refuses anything else
    if (d < static_cast<double>(kIntMin) || d > static_cast<double>(kIntMax)) {
      return changed(d < 0 ? static_cast<int>(kIntMin) : static_cast<int>(kIntMax),
                     "is beyond the whole-number range");
    }
    // The range check above keeps this cast defined. 2.7 reads as 2 and -2.7 as -2, each with a
    // note; 3.0 reads as 3 without one.
    const int result = static_cast<int>(std::trunc(d));
    return static_cast<double>(result) == d ? result : changed(result, "is not a whole number");
  }
  return std::nullopt;
}

std::optional<float> readFloat(const std::string& key, const Json& value,
                               std::vector<std::string>& notes) {
  if (!value.is_number()) {
    return std::nullopt;
  }
  const double d = value.get<double>();
  // Only values that would round past FLT_MAX get a note; those between FLT_MAX and the limit
  // become FLT_MAX silently, as ordinary rounding.
  if (std::fabs(d) >= kFloatRoundLimit) {
    const float result = static_cast<float>(d < 0 ? -kFloatMax : kFloatMax);
    notes.push_back(key + ": " + shown(value) + " is beyond the float range; read as " +
                    io::formatFloat(result));
    return result;
  }
  return nearestFloat(d);
}

// A "value" key decides alone: when it is present but not a string, "base64" is not tried.
std::optional<std::string> readText(const Json& entry) {
  const auto value = entry.find("value");
  if (value != entry.end()) {
    return value->is_string() ? std::optional(value->get<std::string>()) : std::nullopt;
  }
  const auto base64 = entry.find("base64");
  if (base64 != entry.end() && base64->is_string()) {
    return decodeBase64(base64->get_ref<const std::string&>());
  }
  return std::nullopt;
}

// One entry of the "prefs" object; nullopt when it cannot be read (the caller keeps it).
std::optional<PrefValue> readEntry(const std::string& key, const Json& entry,
                                   std::vector<std::string>& notes) {
  if (!entry.is_object()) {
    return std::nullopt;
  }
  const auto type = entry.find("type");
  if (type == entry.end() || !type->is_string()) {
    return std::nullopt;
  }
  const auto value = entry.find("value");
  if (*type == "int" && value != entry.end()) {
    return readInt(key, *value, notes);
  }
  if (*type == "float" && value != entry.end()) {
    return readFloat(key, *value, notes);
  }
  if (*type == "string") {
    return readText(entry);
  }
  // Reached for an unknown type, and for an int or float entry without a "value".
  return std::nullopt;
}

// JSON has no NaN or infinity, so NaN becomes 0 and the infinities become plus or minus FLT_MAX.
float finiteFloat(float v) {
  if (std::isnan(v)) return 0.0f;
  return static_cast<float>(std::clamp(static_cast<double>(v), -kFloatMax, kFloatMax));
}

// The double of the shortest decimal that reads back as v, so the file shows 2.3 rather than
// 2.29999995 or 2.2999999523162842; 9 digits always suffice for a float.
double shortestDecimal(float v) {
  char text[32];
  // Tries 1 to 8 digits and stops at the first that reads back as v: for 2.3f one digit gives 2,
  // which fails, and two give 2.3.
  for (int digits = 1; digits < 9; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
    const double d = std::strtod(text, nullptr);
    // Rounding up can leave the float range: FLT_MAX at four digits is 3.403e+38, which
    // nearestFloat must not be given. The sign is compared apart because 0 == -0.
    if (std::fabs(d) < kFloatRoundLimit && nearestFloat(d) == v &&
        std::signbit(d) == std::signbit(v)) {
      return d;
    }
  }
  return std::strtod(io::formatFloat(v).c_str(), nullptr);
}

Json entryFor(const PrefValue& value) {
  if (const int* i = std::get_if<int>(&value)) {
    return Json{{"type", "int"}, {"value", *i}};
  }
  if (const float* f = std::get_if<float>(&value)) {
    return Json{{"type", "float"}, {"value", shortestDecimal(finiteFloat(*f))}};
  }
  const std::string& text = std::get<std::string>(value);
  if (io::isValidUtf8(text)) {
    return Json{{"type", "string"}, {"value", text}};
  }
  return Json{{"type", "string"}, {"base64", encodeBase64(text)}};
}

}  // namespace

std::string encodeBase64(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // n is 3 except in the last group, where missing bytes count as zero bits.
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    uint32_t group = 0;
    for (size_t k = 0; k < 3; ++k) {
      // The uint8_t cast stops a negative char from sign-extending over the bytes already in the
      // group.
      group = (group << 8) | (k < n ? static_cast<uint8_t>(bytes[i + k]) : 0u);
    }
    for (size_t k = 0; k < 4; ++k) {
      // n bytes need n + 1 digits, the rest is '='. The single byte 0x4D makes the group 0x4D0000,
      // digits 19 and 16, hence "TQ==".
      out += k <= n ? kBase64Digits[(group >> (18 - 6 * k)) & 0x3Fu] : '=';
    }
  }
  return out;
}

// Strict inverse of encodeBase64: whitespace, missing padding or a foreign character gives
// nullopt, while empty text gives an empty string.
std::optional<std::string> decodeBase64(std::string_view text) {
  if (text.size() % 4 != 0) {
    return std::nullopt;
  }
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    // Counts 2 for "TQ==" and 1 for "TWE="; a '=' in third place counts only when the fourth is
    // one too.
    const size_t padding =
        last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      const int digit = k >= 4 - padding ? 0 : base64Digit(text[i + k]);
      if (digit < 0) {
        return std::nullopt;
      }
      group = (group << 6) | static_cast<uint32_t>(digit);
    }
    const size_t n = 3 - padding;
    // Bits below the last byte must be zero, so every byte string has exactly one encoding.
    if ((group & ((1u << (8 * padding)) - 1u)) != 0) {
      return std::nullopt;
    }
    for (size_t k = 0; k < n; ++k) {
      out += static_cast<char>((group >> (16 - 8 * k)) & 0xFFu);
    }
  }
  return out;
}

std::optional<PrefFileContents> parsePrefsFile(std::string_view text, PrefParseFailure& failure) {
  std::string error;
  const std::optional<Json> doc = io::parseJson(text, error);
  if (!doc) {
    failure.reason = error;
    return std::nullopt;
  }
  if (!doc->is_object()) {
    failure.reason = std::string("the document is ") + io::jsonTypeName(*doc) + ", not an object";
    return std::nullopt;
  }
  const auto format = doc->find("format");
  // A document without a "format" key is accepted; only a present and different one is refused,
  // and only that sets otherFormat.
  if (format != doc->end() && !(format->is_string() && *format == kPrefsFormat)) {
    failure.reason = "format " + io::toValidUtf8(shown(*format)) + " is not \"" +
                     std::string(kPrefsFormat) + "\"";
    failure.otherFormat = true;
    return std::nullopt;
  }
  const auto prefs = doc->find("prefs");
  if (prefs == doc->end() || !prefs->is_object()) {
    failure.reason = "no \"prefs\" object";
    return std::nullopt;
  }
  PrefFileContents contents;
  for (const auto& [key, entry] : prefs->items()) {
    if (auto value = readEntry(key, entry, contents.notes)) {
      contents.values.emplace(key, std::move(*value));
    } else {
      // Keeps the full JSON text for writePrefsFile to parse again; just the note's copy is
      // shortened.
      contents.unreadEntries.emplace(key, io::dumpJson(entry));
      contents.notes.push_back(key + ": the entry " +
                               io::toValidUtf8(io::dumpJson(entry)).substr(0, 200) +
                               " cannot be read; it stays in the file as it is");
    }
  }
  return contents;
}

std::string writePrefsFile(const std::map<std::string, PrefValue>& values,
                           const std::map<std::string, std::string>& unreadEntries) {
  std::map<std::string, Json> entries;
  for (const auto& [key, text] : unreadEntries) {
    std::string error;
    if (auto entry = io::parseJson(text, error); entry && io::isValidUtf8(key)) {
      entries[key] = std::move(*entry);
    }
  }
  // Runs after the unread entries so that a value set under the same key replaces the old
  // unreadable one.
  for (const auto& [key, value] : values) {
    if (io::isValidUtf8(key)) {
      entries[key] = entryFor(value);
    }
  }
  // Made an object explicitly: with no entries a default Json would be written as null, which
  // parsePrefsFile refuses.
  Json prefs = Json::object();
  for (auto& [key, entry] : entries) {
    prefs[key] = std::move(entry);
  }
  const Json doc = {{"format", std::string(kPrefsFormat)}, {"prefs", std::move(prefs)}};
  return io::dumpJson(doc, 2) + "\n";
}

}  // namespace engine
