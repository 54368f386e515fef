#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/language.h"

namespace engine {

// A problem the player must know about (settings that cannot be read or saved, another game on
// the same data folder), in both of the game's languages.
struct PlayerNotice {
  std::string id;  // one notice per id per session ("prefs-unreadable", "data-folder-busy")
  std::string english;
  std::string spanish;
  // The text in the player's language ("Spanish" or anything else, as the "Language" key).
  const std::string& text(const std::string& language) const {
    return inLanguage(isSpanish(language), spanish, english);
  }
};

// Notices waiting for the user interface. Anything may post; the UI shows what is pending and
// takes it. Each id is told once per session, however often it is posted. Thread-safe: a scene
// building on a loading thread may post (through the preferences or the save file).
class PlayerNotices {
 public:
  // False (and nothing added) when a notice with this id was posted before.
  bool post(PlayerNotice notice);
  // A copy of the notices not taken yet.
  std::vector<PlayerNotice> pending() const;
  bool hasPending() const;
  // Hands the pending notices over (to be shown) and empties the list.
  std::vector<PlayerNotice> take();

 private:
  mutable std::mutex mutex_;
  std::vector<PlayerNotice> pending_;
  std::set<std::string> told_;
};

}  // namespace engine
