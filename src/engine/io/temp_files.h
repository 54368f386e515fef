#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::io {

// The temporary file writeFileAtomically fills beside the file called name before renaming it
// over that file: ".NAME.tmp-PID-N", N counting the writes of process PID.
std::string tempFileName(const std::string& name, long pid, unsigned n);
// The process id in a file name of that form; nothing for any other name.
std::optional<long> tempFileWriter(const std::string& fileName);

struct TempFileSweep {
  std::vector<std::string> removed;   // paths of the files removed
  std::vector<std::string> problems;  // for the log: files that could not be removed
};

// Removes from folder (not its subfolders) the temporary files of writes that never finished
// (the game was killed, the machine lost power): regular files named as above, owned by this
// user, whose process no longer runs. Call it before this process writes anything with
// writeFileAtomically: a file named with this process's own id can then only come from an
// earlier process that had the same id. A missing folder is no problem.
TempFileSweep removeAbandonedTempFiles(const std::string& folder);

}  // namespace engine::io
