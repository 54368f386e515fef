#include "engine/io/temp_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <system_error>

#include "engine/io/path_join.h"
#include "engine/io/utf8.h"

namespace engine::io {
namespace {

constexpr const char* kMarker = ".tmp-";

// Digits only, no sign, no leading "+" or spaces; nothing beyond what a process id can be.
std::optional<long> number(const std::string& text) {
  if (text.empty() || text.size() > 10) {
    return std::nullopt;
  }
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

// A process id names a process that may still be writing: kill(pid, 0) finds it (EPERM: it
// runs as another user). The id of this process counts as gone (see the header).
bool stillRuns(long pid) {
  if (pid == static_cast<long>(::getpid())) {
    return false;
  }
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

std::string tempFileName(const std::string& name, long pid, unsigned n) {
  return "." + name + kMarker + std::to_string(pid) + "-" + std::to_string(n);
}

std::optional<long> tempFileWriter(const std::string& fileName) {
  if (fileName.size() < 2 || fileName[0] != '.') {
    return std::nullopt;
  }
  const size_t lastDash = fileName.rfind('-');
  const size_t marker = fileName.rfind(kMarker);
  // ".": the name itself must not be empty; the marker's own dash comes before the pid's.
  if (marker == std::string::npos || marker < 2 || lastDash <= marker + 4) {
    return std::nullopt;
  }
  const size_t pidAt = marker + std::strlen(kMarker);
  const auto pid = number(fileName.substr(pidAt, lastDash - pidAt));
  const auto n = number(fileName.substr(lastDash + 1));
  if (!pid || !n || *pid <= 0 || *pid > INT_MAX) {
    return std::nullopt;
  }
  return pid;
}

TempFileSweep removeAbandonedTempFiles(const std::string& folder) {
  TempFileSweep sweep;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) {
    return sweep;
  }
  const int fd = ::dirfd(dir);
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    const auto pid = tempFileWriter(name);
    if (!pid || stillRuns(*pid)) {
      continue;
    }
    struct stat st {};
    if (::fstatat(fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        st.st_uid != ::geteuid()) {
      continue;
    }
    const std::string path = joinPath(folder, name);
    if (::unlinkat(fd, name.c_str(), 0) == 0) {
      sweep.removed.push_back(path);
    } else {
      sweep.problems.push_back(toValidUtf8(path) + ": not removed (" +
                               std::error_code(errno, std::generic_category()).message() + ")");
    }
  }
  ::closedir(dir);
  return sweep;
}

}  // namespace engine::io
