/*
 * One mutex guards both the pending list and the set of told ids, and taking the list leaves the
 * set as it is, so an id already handed over cannot be queued again.
 */
#include "engine/player_notices.h"

#include <utility>

namespace engine {

bool PlayerNotices::post(PlayerNotice notice) {
  const std::lock_guard lock(mutex_);
  if (!told_.insert(notice.id).second) {
    return false;
  }
  pending_.push_back(std::move(notice));
  return true;
}

std::vector<PlayerNotice> PlayerNotices::pending() const {
  const std::lock_guard lock(mutex_);
  return pending_;
}

bool PlayerNotices::hasPending() const {
  const std::lock_guard lock(mutex_);
  return !pending_.empty();
}

std::vector<PlayerNotice> PlayerNotices::take() {
  const std::lock_guard lock(mutex_);
  return std::exchange(pending_, {});
}

}  // namespace engine
