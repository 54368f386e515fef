/*
 * Walks a folder tree breadth first and collects the files whose names contain one of the formats.
 * walkMediaTree keeps a queue of folders and passes each to listFolder, which returns sorted names
 * of files and subfolders; the files join the result and the subfolders the queue. A set of device
 * and inode pairs, shared by the whole walk, keeps a folder from being listed twice. Folders that
 * cannot be read are logged and passed over.
 */
#include "audio/ame_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <set>
#include <utility>

#include "engine/io/utf8.h"
#include "engine/log.h"

namespace {

std::string shown(const std::string& path) { return engine::io::toValidUtf8(path); }

// A plain, case-sensitive substring test; empty formats are skipped because strstr would find them
// in every name.
bool nameMatches(const char* name, const std::vector<std::string>& formats) {
  for (const auto& e : formats) {
    if (!e.empty() && std::strstr(name, e.c_str()) != nullptr) {
      return true;
    }
  }
  return false;
}

struct Listing {
  std::vector<std::string> files;    // candidate regular files
  std::vector<std::string> folders;  // real (not symlinked) subfolders
};

// Reads one folder. Entries are classified from the listing's own type field where the file
// system gives one, so plain files cost no extra system call; only names that could matter
// are looked at more closely.
bool listFolder(const std::string& folder, bool followLink, const std::vector<std::string>& formats,
                std::set<std::pair<dev_t, ino_t>>& seen, engine::Log& log, Listing& out) {
  int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK;
  if (!followLink) {
    // A subfolder may be replaced by a symlink between its parent's listing and this open; the
    // flag makes the open fail then.
    flags |= O_NOFOLLOW;
  }
  const int fd = ::open(folder.c_str(), flags);
  if (fd < 0) {
    // Saved at once, because the calls that build and write the message may change errno.
    const int err = errno;
    if (err == ELOOP && !followLink) {
      log.info("music scan: skipped symlinked folder " + shown(folder));
    } else {
      log.warning("music scan: cannot list folder " + shown(folder) + ": " + std::strerror(err));
    }
    return false;
  }
  struct stat self {};
  // The first visit inserts the pair and goes on; a later one, for instance through a bind mount,
  // returns true with an empty listing. If fstat fails, the folder is listed without this test.
  if (::fstat(fd, &self) == 0 && !seen.insert({self.st_dev, self.st_ino}).second) {
    ::close(fd);
    log.info("music scan: folder listed already, skipped: " + shown(folder));
    return true;
  }
  // On success the stream owns fd, and closedir closes it; on failure fd still has to be closed
  // here. The fstatat calls below use fd while the stream is open.
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    log.warning("music scan: cannot list folder " + shown(folder) + ": " + std::strerror(errno));
    ::close(fd);
    return false;
  }
  while (true) {
    // readdir returns null both at the end and on an error, and only errno tells them apart, so it
    // is cleared before each call. After an error the names read so far are kept.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      if (errno != 0) {
        log.warning("music scan: listing of " + shown(folder) +
                    " stopped: " + std::strerror(errno));
      }
      break;
    }
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      continue;
    }
    unsigned char type = entry->d_type;
    if (type == DT_REG) {
      if (nameMatches(name, formats)) {
        out.files.emplace_back(name);
      }
      continue;
    }
    if (type == DT_DIR) {
      out.folders.emplace_back(name);
      continue;
    }
    if (type != DT_LNK && type != DT_UNKNOWN) {
      continue;  // FIFOs, devices, sockets: never opened
    }
    struct stat st {};
    if (type == DT_UNKNOWN) {
      // Looks at the entry itself, not at a link's target, so that a link falls through to the
      // symlink handling below.
      if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        log.warning("music scan: cannot examine " + shown(joinPath(folder, name)) + ": " +
                    std::strerror(errno));
        continue;
      }
      if (S_ISDIR(st.st_mode)) {
        out.folders.emplace_back(name);
        continue;
      }
      if (S_ISREG(st.st_mode)) {
        if (nameMatches(name, formats)) {
          out.files.emplace_back(name);
        }
        continue;
      }
      if (!S_ISLNK(st.st_mode)) {
        continue;
      }
    }
    // A symlink: a file when it leads to a regular file; a folder link is never followed.
    const bool candidate = nameMatches(name, formats);
    // Flags of 0 follow the link. A broken link is reported only when its name matches a format,
    // which keeps unrelated dead links out of the log.
    if (::fstatat(fd, name, &st, 0) != 0) {
      if (candidate) {
        log.warning("music scan: cannot examine " + shown(joinPath(folder, name)) + ": " +
                    std::strerror(errno));
      }
      continue;
    }
    if (S_ISREG(st.st_mode) && candidate) {
      out.files.emplace_back(name);
    } else if (S_ISDIR(st.st_mode)) {
      log.info("music scan: skipped symlinked folder " + shown(joinPath(folder, name)));
    }
  }
  ::closedir(dir);
  // readdir gives no particular order; sorting by bytes makes repeated scans of the same tree list
  // files alike, with "B.mp3" before "a.mp3".
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return true;
}

}  // namespace

// Avoids a doubled slash: "/" and "a" give "/a", and "/m" and "a" give "/m/a".
std::string joinPath(const std::string& folder, const std::string& name) {
  if (!folder.empty() && folder.back() == '/') {
    return folder + name;
  }
  return folder + "/" + name;
}

// With a root holding z.mp3 and the folders b and a, the result has z.mp3 first, then the files of
// a, then those of b, then those of deeper levels. The progress pointer may be null, and then the
// walk cannot be cancelled.
MediaWalkResult walkMediaTree(const std::string& root, const std::vector<std::string>& formats,
                              engine::Log& log, MediaWalkProgress* progress) {
  MediaWalkResult result;
  std::set<std::pair<dev_t, ino_t>> seen;
  // Folders of the level being walked, then of the next: the walk goes level by level.
  std::deque<std::string> queue;
  bool top = true;
  queue.push_back(root);
  while (!queue.empty()) {
    // Checked once per folder, so a cancel takes effect after the current listing, and the files
    // found so far are returned.
    if (progress != nullptr && progress->cancel.load(std::memory_order_relaxed)) {
      break;
    }
    std::string folder = std::move(queue.front());
    queue.pop_front();
    Listing listing;
    // The chosen top folder may itself be a link (a music folder on another disk).
    const bool listed = listFolder(folder, top, formats, seen, log, listing);
    // Only a failure on the root sets this; an unreadable subfolder just adds nothing.
    if (top && !listed) {
      result.rootMissing = true;
    }
    top = false;
    for (const auto& f : listing.files) {
      result.files.push_back(joinPath(folder, f));
    }
    for (const auto& d : listing.folders) {
      queue.push_back(joinPath(folder, d));
    }
    if (progress != nullptr) {
      // Relaxed order is enough for counters that are only displayed; the result itself is
      // published by the done flag the caller sets. Folders that failed to open or were skipped as
      // duplicates count too.
      progress->folders.fetch_add(1, std::memory_order_relaxed);
      progress->files.store(static_cast<long>(result.files.size()), std::memory_order_relaxed);
    }
  }
  return result;
}
