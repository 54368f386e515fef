#pragma once

#include <string>
#include <string_view>

namespace engine::io {

// Appends folder + "/" + name to out, without doubling a slash the folder already ends with.
// Plain text: the bytes of both parts are kept as they are, and nothing is looked up on the disk.
inline void appendJoinedPath(std::string& out, std::string_view folder, std::string_view name) {
  out += folder;
  if (folder.empty() || folder.back() != '/') {
    out += '/';
  }
  out += name;
}

// folder + "/" + name, as appendJoinedPath joins them.
inline std::string joinPath(std::string_view folder, std::string_view name) {
  std::string path;
  path.reserve(folder.size() + 1 + name.size());
  appendJoinedPath(path, folder, name);
  return path;
}

}  // namespace engine::io
