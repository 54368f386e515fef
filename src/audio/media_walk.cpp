#include "audio/media_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>
#include <set>
#include <utility>

#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
#include "engine/log.h"

using engine::io::joinPath;

namespace {

std::string shown(const std::string& path) { return engine::io::toValidUtf8(path); }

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
  std::vector<std::string> folders;  // subfolders, symlinked ones included
};

bool hidden(const char* name) { return name[0] == '.'; }

// Reads one folder. Entries are classified from the listing's own type field where the file
// system gives one, so plain files cost no extra system call; only names that could matter
// are looked at more closely (a symlink costs one stat).
using FolderIds = std::set<std::pair<dev_t, ino_t>>;

// The folders above root, up to "/": a link up to one of them would walk out of the chosen
// folder (a link to "/" would walk the whole disk).
FolderIds foldersAbove(const std::string& root) {
  FolderIds above;
  std::error_code ec;
  std::filesystem::path at = std::filesystem::canonical(root, ec);
  if (ec) {
    return above;
  }
  while (at.has_parent_path() && at.parent_path() != at) {
    at = at.parent_path();
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      above.insert({st.st_dev, st.st_ino});
    }
  }
  return above;
}

bool listFolder(const std::string& folder, const std::vector<std::string>& formats,
                const MediaWalkOptions& options, const FolderIds& above, FolderIds& seen,
                engine::Log& log, Listing& out) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    log.warning("music scan: cannot list folder " + shown(folder) + ": " + std::strerror(errno));
    return false;
  }
  struct stat self {};
  if (::fstat(fd, &self) == 0) {
    const std::pair<dev_t, ino_t> id{self.st_dev, self.st_ino};
    const bool up = above.count(id) > 0;
    if (up || !seen.insert(id).second) {
      ::close(fd);
      log.info((up ? "music scan: link to a folder above the scan, skipped: "
                   : "music scan: folder listed already, skipped: ") +
               shown(folder));
      return true;
    }
  }
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    log.warning("music scan: cannot list folder " + shown(folder) + ": " + std::strerror(errno));
    ::close(fd);
    return false;
  }
  const auto addFolder = [&](const char* name) {
    if (!(options.leaveOutHiddenFolders && hidden(name))) {
      out.folders.emplace_back(name);
    }
  };
  while (true) {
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
      addFolder(name);
      continue;
    }
    if (type != DT_LNK && type != DT_UNKNOWN) {
      continue;  // FIFOs, devices, sockets: never opened
    }
    // A symlink or an entry of unknown type: what it leads to decides.
    struct stat st {};
    if (::fstatat(fd, name, &st, 0) != 0) {
      if (nameMatches(name, formats)) {
        log.warning("music scan: cannot examine " + shown(joinPath(folder, name)) + ": " +
                    std::strerror(errno));
      }
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      addFolder(name);
    } else if (S_ISREG(st.st_mode) && nameMatches(name, formats)) {
      out.files.emplace_back(name);
    }
  }
  ::closedir(dir);
  std::sort(out.files.begin(), out.files.end());
  std::sort(out.folders.begin(), out.folders.end());
  return true;
}

}  // namespace

MediaWalkResult walkMediaTree(const std::string& root, const std::vector<std::string>& formats,
                              engine::Log& log, MediaWalkProgress* progress,
                              MediaWalkOptions options) {
  // A big folder of unreadable entries leaves a few examples and a count, not a line each.
  engine::RepeatLimit quiet(log, "music scan");
  MediaWalkResult result;
  const FolderIds above = foldersAbove(root);
  FolderIds seen;
  // Folders of the level being walked, then of the next: the walk goes level by level.
  std::deque<std::string> queue;
  bool top = true;
  queue.push_back(root);
  while (!queue.empty()) {
    if (progress != nullptr && progress->cancel.load(std::memory_order_relaxed)) {
      break;
    }
    std::string folder = std::move(queue.front());
    queue.pop_front();
    Listing listing;
    const bool listed = listFolder(folder, formats, options, above, seen, log, listing);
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
      progress->folders.fetch_add(1, std::memory_order_relaxed);
      progress->files.store(static_cast<long>(result.files.size()), std::memory_order_relaxed);
    }
  }
  return result;
}
