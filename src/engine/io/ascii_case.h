#pragma once

#include <string>
#include <string_view>

namespace engine::io {

// Lower case for names the program itself compares (tags, options, extensions, locale codes):
// only A-Z change, so every other byte (UTF-8 included) and the result never depend on the
// system's locale.
inline char lowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = lowerAscii(c);
  }
  return out;
}

}  // namespace engine::io
