/*
 * Answers identity requests from the cache or from remembered failures, and hands files not yet
 * known to a single worker thread. Each request stamps its file first and then looks it up under
 * mutex_, which guards the cache, the failures, the queue, working_ and stopping_. The worker
 * takes paths from the front of the queue, fingerprints them with the mutex released, stores the
 * result and signals done_, on which wait() checks again.
 */
#include "engine/audio/song_identities.h"

#include <algorithm>

#include "engine/io/utf8.h"
#include "engine/log.h"

namespace engine {

SongIdentities::SongIdentities(std::unique_ptr<AudioFingerprinter> fingerprinter,
                               std::string cachePath, bool writable, Log* log)
    : fingerprinter_(std::move(fingerprinter)),
      log_(log),
      cache_(std::move(cachePath), writable, log) {
  cache_.load();
}

SongIdentities::~SongIdentities() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
    queue_.clear();
  }
  // The mutex must be free before the join, because the worker has to take it again to see
  // stopping_ and leave. Saving after the join includes the result of the file that was in
  // progress.
  wake_.notify_all();
  if (worker_.joinable()) {
    worker_.join();
  }
  const std::lock_guard lock(mutex_);
  cache_.save();
}

std::optional<SongIdentity> SongIdentities::knownLocked(const std::string& path,
                                                        const FileStamp& stamp) {
  if (auto identity = cache_.find(path, stamp)) {
    return SongIdentity{identity, {}};
  }
  // A failure counts only for the stamp it was seen with, so a file that has changed since is
  // tried again.
  if (auto it = failures_.find(path); it != failures_.end() && it->second.stamp == stamp) {
    return it->second.result;
  }
  return std::nullopt;
}

// Call with mutex_ held. A file already queued keeps its place, unless first is set, which moves
// it to the front.
void SongIdentities::queueLocked(const std::string& path, bool first) {
  if (stopping_ || path == working_) {
    return;
  }
  const auto queued = std::find(queue_.begin(), queue_.end(), path);
  if (queued != queue_.end()) {
    if (!first) {
      return;
    }
    queue_.erase(queued);
  }
  if (first) {
    queue_.push_front(path);
  } else {
    queue_.push_back(path);
  }
  // The thread starts with the first queued file; the check runs under mutex_, so two callers
  // cannot both start one.
  if (!worker_.joinable()) {
    worker_ = std::thread([this] { run(); });
  }
  wake_.notify_all();
}

std::optional<uint64_t> SongIdentities::find(const std::string& path) {
  std::string error;
  const std::optional<FileStamp> stamp = stampOf(path, &error);
  if (!stamp) {
    return std::nullopt;
  }
  const std::lock_guard lock(mutex_);
  if (auto known = knownLocked(path, *stamp)) {
    return known->identity;
  }
  // Look-ups alone never fill the cache past most of its bound: a library larger than the
  // cache would otherwise be fingerprinted over and over as its songs push each other out.
  const std::size_t coming = queue_.size() + (working_.empty() ? 0 : 1);
  // With 600 entries at most, the limit is 450: 440 songs cached, 9 queued and 1 in progress reach
  // it, and nothing more is queued here.
  if (cache_.size() + coming < SongIdentityCache::kMaxEntries * 3 / 4) {
    queueLocked(path, false);
  }
  return std::nullopt;
}

void SongIdentities::prefer(const std::string& path) {
  std::string error;
  const std::optional<FileStamp> stamp = stampOf(path, &error);
  const std::lock_guard lock(mutex_);
  if (stamp && !knownLocked(path, *stamp)) {
    queueLocked(path, true);
  }
}

SongIdentity SongIdentities::wait(const std::string& path) {
  std::string error;
  const std::optional<FileStamp> stamp = stampOf(path, &error);
  if (!stamp) {
    return {std::nullopt, error};
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    if (auto known = knownLocked(path, *stamp)) {
      return *known;
    }
    if (stopping_) {
      return {std::nullopt, "the game is closing"};
    }
    // Not known yet, or only under another stamp (the file changed meanwhile): to the front.
    const bool queued = std::find(queue_.begin(), queue_.end(), path) != queue_.end();
    // Another caller may have put its own file in front while this one slept, so the place is
    // checked on every pass.
    if (working_ != path && (!queued || queue_.front() != path)) {
      queueLocked(path, true);
    }
    done_.wait(lock);
  }
}

// Call without mutex_ held: it reads the file unlocked and takes the mutex itself to store the
// outcome.
SongIdentity SongIdentities::identify(const std::string& path) {
  std::string error;
  const std::optional<FileStamp> stamp = stampOf(path, &error);
  if (!stamp) {
    return {std::nullopt, error};
  }
  std::optional<Fingerprint> fingerprint = fingerprinter_->fingerprint(path, &error);
  // The file may have changed while it was read: it is stamped as it was before.
  const std::lock_guard lock(mutex_);
  if (!fingerprint) {
    failures_[path] = Known{*stamp, {std::nullopt, error}};
    return {std::nullopt, error};
  }
  return {cache_.add(path, *stamp, *fingerprint), {}};
}

void SongIdentities::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) {
      return;
    }
    // Set under the same lock as the pop, so queueLocked() sees the file either as queued or as in
    // progress and does not add it twice.
    working_ = queue_.front();
    queue_.pop_front();
    const std::string path = working_;
    lock.unlock();
    const SongIdentity result = identify(path);
    if (!result.identity && log_ != nullptr) {
      log_->warning("no identity for " + io::toValidUtf8(path) + ": " + result.error);
    }
    lock.lock();
    // Cleared only after identify() has stored the outcome, so a look-up in between finds the
    // answer instead of queueing the file again.
    working_.clear();
    if (queue_.empty()) {
      cache_.save();  // once the burst is over, not after every song
    }
    // Callers may be waiting for different files, so all of them wake and check their own.
    done_.notify_all();
  }
}

}  // namespace engine
