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

// Reads the raw entries of an open folder in big blocks; one buffer serves the whole walk.
class EntryReader {
 public:
  // Calls each(name, type) for every entry; false when the listing stopped on an error (errno).
  template <typename Each>
  bool read(int fd, Each&& each) {
    while (true) {
      const ssize_t got = ::getdents64(fd, buffer_.data(), buffer_.size());
      if (got == 0) {
        return true;
      }
      if (got < 0) {
        return false;
      }
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(buffer_.data() + at);
        at += entry->d_reclen;
        each(entry->d_name, entry->d_type);
      }
    }
  }

 private:
  std::vector<char> buffer_ = std::vector<char>(1 << 16);
};

bool listFolder(const std::string& folder, const std::vector<std::string>& formats,
                const MediaWalkOptions& options, const FolderIds& above, FolderIds& seen,
                EntryReader& reader, engine::Log& log, Listing& out) {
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
  const auto addFolder = [&](const char* name) {
    if (!(options.leaveOutHiddenFolders && hidden(name))) {
      out.folders.emplace_back(name);
    }
  };
  const bool complete = reader.read(fd, [&](const char* name, unsigned char type) {
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
      return;
    }
    if (options.typesUnknown) {
      type = DT_UNKNOWN;
    }
    // The listing's own type decides where it can: a plain file or folder costs no system call.
    if (type == DT_REG) {
      if (nameMatches(name, formats)) {
        out.files.emplace_back(name);
      }
      return;
    }
    if (type == DT_DIR) {
      addFolder(name);
      return;
    }
    if (type != DT_LNK && type != DT_UNKNOWN) {
      return;  // FIFOs, devices, sockets: never opened
    }
    // A symlink, or an entry the file system gives no type for: what it leads to decides.
    struct stat st {};
    if (::fstatat(fd, name, &st, 0) != 0) {
      if (nameMatches(name, formats)) {
        log.warning("music scan: cannot examine " + shown(joinPath(folder, name)) + ": " +
                    std::strerror(errno));
      }
      return;
    }
    if (S_ISDIR(st.st_mode)) {
      addFolder(name);
    } else if (S_ISREG(st.st_mode) && nameMatches(name, formats)) {
      out.files.emplace_back(name);
    }
  });
  if (!complete) {
    log.warning("music scan: listing of " + shown(folder) + " stopped: " + std::strerror(errno));
  }
  ::close(fd);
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
  EntryReader reader;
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
    const bool listed = listFolder(folder, formats, options, above, seen, reader, log, listing);
    if (top && !listed) {
      result.rootMissing = true;
    }
    top = false;
    for (const auto& f : listing.files) {
      std::string& path = result.files.emplace_back();
      path.reserve(options.locationPrefix.size() + folder.size() + 1 + f.size());
      path += options.locationPrefix;
      engine::io::appendJoinedPath(path, folder, f);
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
