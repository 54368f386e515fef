/*
 * Renames a file to a time-stamped name beside it, never replacing a file seen under that name.
 * moveAside resolves links, checks that the end is a regular file and then offers candidate names
 * to renameNoReplace until one is free. That function tries the strongest method first and falls
 * back when the file system lacks it.
 */
#include "engine/io/move_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/io/utf8.h"

namespace engine::io {
namespace {

constexpr int kMaxTries = 1000;

// Uses local time in the form YYYYMMDD-HHMMSS, with fixed text when the time cannot be converted.
std::string stamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) {
    return "00000000-000000";
  }
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

FileStatus systemFailure(const std::string& path, const std::string& doing, int err) {
  const FileError kind = err == EACCES || err == EPERM    ? FileError::Denied
                         : err == ENOSPC || err == EDQUOT ? FileError::NoSpace
                         : err == ENOENT                  ? FileError::Missing
                                                          : FileError::Failed;
  return {kind, toValidUtf8(path) + ": " + doing + " failed (" +
                    std::error_code(err, std::generic_category()).message() + ")"};
}

// Renames from to to unless to exists, without a moment in which another process could put a
// file there and lose it. False with EEXIST when the name is taken.
bool renameNoReplace(const std::string& from, const std::string& to, int& err) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return true;
  }
  err = errno;
  // Only these two codes mean the flag is not supported; others, EEXIST included, are final
  // answers.
  if (err != EINVAL && err != ENOSYS) {
    return false;
  }
  // A file system without that flag: a hard link cannot replace anything either.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  err = errno;
  if (err == EEXIST || (err != EPERM && err != EOPNOTSUPP)) {
    return false;
  }
  // No hard links either (FAT): look first, then rename.
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) {
    err = EEXIST;
    return false;
  }
  if (::rename(from.c_str(), to.c_str()) == 0) {
    return true;
  }
  err = errno;
  return false;
}

}  // namespace

MovedAside moveAside(const std::string& path, const std::string& tag,
                     std::chrono::system_clock::time_point when) {
  MovedAside result;
  std::string target;
  result.status = followLinks(path, target);
  if (!result.status.ok()) {
    return result;
  }
  struct stat st {};
  // followLinks accepts a name with nothing behind it, so a missing file is noticed here.
  if (::lstat(target.c_str(), &st) != 0) {
    result.status = systemFailure(path, "looking up", errno);
    return result;
  }
  if (!S_ISREG(st.st_mode)) {
    result.status = {FileError::NotRegular,
                     toValidUtf8(path) + ": not a regular file, left where it is"};
    return result;
  }
  // Built from the resolved target, so the copy stays in the same folder and a symlink at path is
  // not itself renamed.
  const std::string base = target + "." + tag + "-" + stamp(when);
  for (int n = 1; n <= kMaxTries; ++n) {
    // The first try has no number: "x", then "x-2", "x-3" and so on up to "x-1000".
    const std::string copy = n == 1 ? base : base + "-" + std::to_string(n);
    int err = 0;
    if (renameNoReplace(target, copy, err)) {
      result.copy = copy;
      return result;
    }
    // Only a taken name is worth another try; other errors would most likely repeat for each
    // candidate.
    if (err != EEXIST) {
      result.status = systemFailure(path, "moving aside", err);
      return result;
    }
  }
  result.status = {FileError::Failed, toValidUtf8(path) + ": moving aside failed (" +
                                          std::to_string(kMaxTries) + " copies are there already)"};
  return result;
}

}  // namespace engine::io
