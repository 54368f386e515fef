/*
 * Collects the GLSL files of one folder as text: list the directory, sort the paths, read each
 * one. Trouble becomes a line in problems, and the files that can be read are still returned.
 */
#include "platform/gl/shader_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/io/file_io.h"
#include "engine/io/utf8.h"

namespace platform {

namespace fs = std::filesystem;

ShaderFolder readShaderFolder(const std::string& folder) {
  ShaderFolder out;
  const std::string shown = engine::io::toValidUtf8(folder);
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    out.problems.push_back("shader folder " + shown + " cannot be read (" + ec.message() + ")");
    return out;
  }
  std::vector<fs::path> paths;
  // Entries are only named here; reading them is what tells what they are.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (it->path().extension() == ".glsl") {
      paths.push_back(it->path());
    }
  }
  // An error in increment also makes the iterator the end one, so ec tells a broken listing from a
  // finished one.
  if (ec) {
    out.problems.push_back("shader folder " + shown + " could not be listed to the end (" +
                           ec.message() + ")");
  }
  // Directory order is unspecified; sorting fixes which file wins when two claim one shader name.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    engine::io::ReadResult file = engine::io::readRegularFile(path.string(), kMaxShaderFileBytes);
    if (!file.ok()) {
      out.problems.push_back("shader skipped: " + file.status.message);
      continue;
    }
    out.files.push_back({path.stem().string(), path.string(), std::move(file.bytes)});
  }
  return out;
}

}  // namespace platform
