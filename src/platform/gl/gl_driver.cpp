/*
 * Decides by case-insensitive substring search, so a renderer string that carries extra text
 * around a listed name still matches.
 */
#include "platform/gl/gl_driver.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/io/ascii_case.h"

namespace platform {

bool isSoftwareRenderer(std::string_view renderer) {
  const std::string lower = engine::io::lowerAscii(renderer);
  // Entries must be lower case, because they are compared with the lowered string.
  constexpr std::array<std::string_view, 7> kNames = {
      "llvmpipe",    "softpipe",          "swiftshader",           "software rasterizer",
      "gdi generic", "software renderer", "microsoft basic render"};
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace platform
