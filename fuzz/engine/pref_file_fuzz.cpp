// Any bytes given to the preference file reader either are refused with a reason or give
// values that are written and read back unchanged, with the entries it could not read kept as
// they were; any bytes survive base64 both ways.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <variant>

#include "engine/pref_file_format.h"

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  check(engine::decodeBase64(engine::encodeBase64(text)) == text);

  engine::PrefParseFailure failure;
  const auto contents = engine::parsePrefsFile(text, failure);
  if (!contents) {
    check(!failure.reason.empty());
    return 0;
  }
  for (const auto& [key, value] : contents->values) {
    if (const float* f = std::get_if<float>(&value)) check(std::isfinite(*f));
  }
  const std::string written = engine::writePrefsFile(contents->values, contents->unreadEntries);
  engine::PrefParseFailure again;
  const auto reread = engine::parsePrefsFile(written, again);
  check(reread.has_value());
  check(reread->values == contents->values);
  check(reread->unreadEntries == contents->unreadEntries);
  check(reread->notes.size() == contents->unreadEntries.size());  // nothing changed twice
  return 0;
}
