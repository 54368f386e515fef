#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One stored preference: a 32-bit integer, a 32-bit float or a text (any bytes).
using PrefValue = std::variant<int, float, std::string>;

// The preference file, prefs.json:
//   {"format": "torusonic-prefs/1",
//    "prefs": {"Level1":   {"type": "int",    "value": 120},
//              "PVal":     {"type": "float",  "value": 0.5},
//              "Language": {"type": "string", "value": "Spanish"},
//              "TToUse":   {"type": "string", "base64": "ZmlsZTovLy9t6XNpY2E="}}}
// A text that is valid UTF-8 is a plain JSON string under "value"; any other bytes (a Latin-1
// file name) are kept exactly as standard base64 under "base64", since JSON strings hold only
// Unicode. Floats are written with 9 significant digits, enough to read back the same float.
//
// Reading is lenient where nothing is lost and says what it changed: an int written as 500.0
// reads as 500; a whole number beyond the 32-bit range reads as the nearest 32-bit value, and a
// float beyond the float range as the largest float of that sign. An entry that cannot be read
// at all (unknown type, a string where a number belongs, bad base64) is kept as it was in the
// file and written back unchanged, so a newer or hand-edited entry survives our saves.
struct PrefFileContents {
  std::map<std::string, PrefValue> values;
  // Entries kept as they were: key -> compact JSON text of the entry.
  std::map<std::string, std::string> unreadEntries;
  // One line per value changed or entry kept ("Level1: 99999999999 is beyond ...").
  std::vector<std::string> notes;
};

// The format named in the file's "format" member.
inline constexpr std::string_view kPrefsFormat = "torusonic-prefs/1";

// Why a text is not a preference file we can use.
struct PrefParseFailure {
  std::string reason;        // "line 1, column 2: ...", "no \"prefs\" object", ...
  bool otherFormat = false;  // a preference file of another format (a newer game's)
};

// Reads a whole file. nullopt, with the reason in failure, when the text is not a preference
// document of this format (malformed JSON, no "prefs" object, another "format").
std::optional<PrefFileContents> parsePrefsFile(std::string_view text, PrefParseFailure& failure);

// The file text for these values and kept entries (a key in both takes the value), keys in
// byte order. Keys must be valid UTF-8 (the store refuses others); non-finite floats, which
// the store never holds, are written as the nearest finite float (NaN as 0).
std::string writePrefsFile(const std::map<std::string, PrefValue>& values,
                           const std::map<std::string, std::string>& unreadEntries);

// Standard base64 with padding; decodeBase64 gives nullopt for anything else.
std::string encodeBase64(std::string_view bytes);
std::optional<std::string> decodeBase64(std::string_view text);

}  // namespace engine
