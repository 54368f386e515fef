/*
 * Opens, checks and locks one file in the constructor; callers then read the outcome from state()
 * and message(). The descriptor stays open only when the lock is held, since every failing path
 * leaves fd_ at -1, so the destructor closes just what is still locked.
 */
#include "engine/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/io/path_join.h"
#include "engine/io/utf8.h"

namespace engine {

FolderLock::FolderLock(const std::string& folder) {
  const std::string path = io::joinPath(folder, kFileName);
  const std::string shown = io::toValidUtf8(path);
  fd_ =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd_ < 0) {
    message_ = "cannot open the lock file " + shown + " (" + std::strerror(errno) + ")";
    return;
  }
  struct stat st {};
  // Checks the opened descriptor rather than the path, so the file examined is the very one locked
  // below.
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) {
    message_ = "the lock file " + shown + " is not a regular file";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
    // Saved first because building the message or closing the descriptor may overwrite errno.
    const int err = errno;
    if (err == EWOULDBLOCK) {
      // Only contention gives Busy; other failures keep the initial Failed.
      state_ = State::Busy;
      message_ = "another game is using " + io::toValidUtf8(folder) + " (" + shown + " is locked)";
    } else {
      message_ = "cannot lock " + shown + " (" + std::strerror(err) + ")";
    }
    ::close(fd_);
    fd_ = -1;
    return;
  }
  state_ = State::Held;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) {
    ::close(fd_);  // releases the lock
  }
}

PlayerNotice FolderLock::busyNotice() {
  return {"data-folder-busy",
          "Another Torusonic game is using the same data folder. This one will not save "
          "settings, best distances or cubes, so the other game's progress is safe.",
          "Otro juego de Torusonic está usando la misma carpeta de datos. Este no guardará "
          "ajustes, mejores distancias ni cubos, así que el progreso del otro juego está a "
          "salvo."};
}

}  // namespace engine
