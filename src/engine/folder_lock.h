#pragma once

#include <string>

#include "engine/player_notices.h"

namespace engine {

// An exclusive lock on a folder for as long as the object lives, so two games never write the
// same preference, save and log files: flock on a lock file in the folder, taken without
// waiting. The system drops it when the process ends in any way (a crash or kill -9 leaves no
// stale lock), and a child process does not inherit it.
class FolderLock {
 public:
  enum class State {
    Held,    // this game owns the folder
    Busy,    // another game holds it
    Failed,  // the lock file cannot be used (a read-only folder, not a regular file, ...)
  };
  static constexpr const char* kFileName = "torusonic.lock";

  // Creates the lock file when missing. Never blocks: not on a held lock, nor on a FIFO in the
  // lock file's place; a symlink there is not followed.
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  State state() const { return state_; }
  // For the log: why the lock is not held (empty when it is).
  const std::string& message() const { return message_; }

  // What the player is told when another game holds the folder.
  static PlayerNotice busyNotice();

 private:
  int fd_ = -1;
  State state_ = State::Failed;
  std::string message_;
};

}  // namespace engine
