#pragma once

#include <string>
#include <string_view>

namespace engine::io {

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or code points above
// U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes with every byte that is not part of a well-formed UTF-8 sequence replaced by U+FFFD:
// how a file name or any other byte string is shown where text is needed (logs, messages,
// JSON). Valid UTF-8 comes back unchanged. Keep the original bytes for using the file.
std::string toValidUtf8(std::string_view bytes);

}  // namespace engine::io
