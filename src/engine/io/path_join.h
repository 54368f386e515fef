#pragma once

#include <string>
#include <string_view>

namespace engine::io {

// folder + "/" + name, without doubling a slash the folder already ends with. Plain text: the
// bytes of both parts are kept as they are, and nothing is looked up on the disk.
inline std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') {
    path += '/';
  }
  path += name;
  return path;
}

}  // namespace engine::io
