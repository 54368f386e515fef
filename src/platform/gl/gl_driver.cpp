/*
 * Recognises CPU renderers by looking for known name fragments in the lower-cased renderer string.
 */
#include "platform/gl/gl_driver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace platform {

bool isSoftwareRenderer(std::string_view renderer) {
  std::string lower(renderer);
  // The fragments below must be lower case to match. The unsigned char parameter matters because
  // tolower is undefined for negative values other than EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  constexpr std::array<std::string_view, 7> kNames = {
      "llvmpipe",    "softpipe",          "swiftshader",           "software rasterizer",
      "gdi generic", "software renderer", "microsoft basic render"};
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view name) { return lower.find(name) != std::string::npos; });
}

}  // namespace platform
