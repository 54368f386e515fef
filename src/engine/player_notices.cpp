/*
 * Queues notices for the player; told_ outlives take(), so an id already handed over is still
 * refused.
 */
#include "engine/player_notices.h"

#include <utility>

namespace engine {

bool PlayerNotices::post(PlayerNotice notice) {
  if (!told_.insert(notice.id).second) {
    return false;
  }
  pending_.push_back(std::move(notice));
  return true;
}

std::vector<PlayerNotice> PlayerNotices::take() { return std::exchange(pending_, {}); }

}  // namespace engine
