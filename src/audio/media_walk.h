#pragma once

#include <atomic>
#include <string>
#include <vector>

namespace engine {
class Log;
}

// How far a folder walk has come; read from any thread while it runs.
struct MediaWalkProgress {
  std::atomic<long> folders{0};     // folders listed so far
  std::atomic<long> files{0};       // candidate files found so far
  std::atomic<bool> cancel{false};  // set to stop the walk early (its result is then partial)
  std::atomic<bool> done{false};    // set by the walk's thread once its result may be read
};

// What a walk found: the full paths of the regular files whose names contain one of the
// extension texts (each after the options' locationPrefix), level by level (the top folder's files,
// then those of every depth-1 folder, then depth 2, ...), each folder's entries in byte order of
// their names.
struct MediaWalkResult {
  std::vector<std::string> files;
  bool rootMissing = false;  // the top folder could not be listed at all
};

struct MediaWalkOptions {
  // Leaves out folders whose names start with "." at every depth: the home folder walked as the
  // default music folder holds other programs' data there (a game's sound effects are no songs).
  bool leaveOutHiddenFolders = false;
  // Put in front of every found path, so the scanner's locations are made without a copy.
  std::string locationPrefix;
  // Takes no entry's type from the listing, as on file systems that give none (some network
  // and FUSE mounts): every entry is then examined by what it leads to.
  bool typesUnknown = false;
};

// Walks the tree under root, following symlinked folders (a music library on another disk is
// often linked in) but never listing one folder twice, by device and inode, so a link that
// points back cannot loop; a link up to a folder above root is not followed (a link to "/"
// would walk the whole disk). Only regular files count (a FIFO or a device named "x.mp3" is
// skipped without being opened); symlinks to regular files count. A folder that cannot be
// listed and an entry that cannot be examined are skipped with a log line (the first few of a
// walk, then one count). Safe to run on a worker thread: it touches nothing but the file
// system, the log (which is thread-safe) and progress.
MediaWalkResult walkMediaTree(const std::string& root, const std::vector<std::string>& formats,
                              engine::Log& log, MediaWalkProgress* progress = nullptr,
                              MediaWalkOptions options = {});
