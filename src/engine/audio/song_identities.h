#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/audio/audio_fingerprinter.h"
#include "engine/audio/song_identity_cache.h"

namespace engine {

class Log;

// A song's identity, or why the file has none.
struct SongIdentity {
  std::optional<uint64_t> identity;
  std::string error;  // set when identity is empty
};

// The songs' identities from their sound, worked out on one background thread so that no
// frame waits for a fingerprint: a look-up answers at once from what is known and queues the
// file; a run that needs its seed waits for it off the main thread (while its scene builds
// behind the loading overlay). Results are cached by path, size and modification time (see
// SongIdentityCache). Thread-safe. The destructor stops the thread after the fingerprint in
// progress and writes the cache.
class SongIdentities {
 public:
  // cachePath empty: nothing is kept between launches. writable false: the cache file is read
  // but never written (another instance holds the data folder).
  SongIdentities(std::unique_ptr<AudioFingerprinter> fingerprinter, std::string cachePath,
                 bool writable, Log* log);
  SongIdentities(const SongIdentities&) = delete;
  SongIdentities& operator=(const SongIdentities&) = delete;
  ~SongIdentities();

  // The identity of the file at path when it is known now; otherwise nothing, and the file
  // is queued (once) for the background thread while the cache has room to spare.
  std::optional<uint64_t> find(const std::string& path);
  // Queues the file ahead of the others (the song just chosen).
  void prefer(const std::string& path);
  // Blocks until the file has been identified (or has failed). Never call it on the main
  // thread of a running game.
  SongIdentity wait(const std::string& path);

 private:
  struct Known {
    FileStamp stamp;
    SongIdentity result;
  };
  // Under mutex_: the answer for path when it is known for its current stamp.
  std::optional<SongIdentity> knownLocked(const std::string& path, const FileStamp& stamp);
  void queueLocked(const std::string& path, bool first);
  void run();
  SongIdentity identify(const std::string& path);

  std::unique_ptr<AudioFingerprinter> fingerprinter_;
  Log* log_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  SongIdentityCache cache_;
  std::map<std::string, Known> failures_;  // files that are no audio, this session only
  std::deque<std::string> queue_;
  std::string working_;  // the file being fingerprinted
  std::thread worker_;
  bool stopping_ = false;
};

}  // namespace engine
