#pragma once

#include <string>
#include <string_view>

namespace platform {

// True when text is well-formed UTF-8: no stray continuation bytes, overlong forms, UTF-16
// surrogates or code points above U+10FFFF.
bool isValidUtf8(std::string_view text);

// The text without NUL characters (tag formats use them as separators and padding).
std::string withoutNuls(std::string text);

}  // namespace platform
