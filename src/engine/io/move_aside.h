#pragma once

#include <chrono>
#include <string>

#include "engine/io/file_io.h"

namespace engine::io {

struct MovedAside {
  FileStatus status;
  std::string copy;  // where the file is now (when status is ok)
};

// Moves a damaged file out of the way, so the game can write a new one in its place and the
// player still has the old bytes: the regular file at path (a symlink's final target, so the
// link stays for the new file) is renamed to "<file>.<tag>-YYYYmmdd-HHMMSS" (local time of
// when), or "...-HHMMSS-2", "-3", ... when that name is taken: an earlier copy is never
// replaced. Anything that is not a regular file is refused (NotRegular) and left where it is.
MovedAside moveAside(const std::string& path, const std::string& tag,
                     std::chrono::system_clock::time_point when = std::chrono::system_clock::now());

}  // namespace engine::io
