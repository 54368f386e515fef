/*
 * Turns a level's stored best distance into one of six star strings when the component starts.
 */
#include "menu/show_stats.h"

#include <string>

#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "progression/pref_keys.h"

int ShowStats::starCount(int best, int maxDistance) {
  const int m = maxDistance;
  int n = 0;
  for (int divisor : {5, 4, 3, 2, 1}) {
    // With maxDistance 1000 the limits are 200, 250, 333, 500 and 1000, so a best of 400 earns
    // three stars.
    if (best >= m / divisor) {
      ++n;
    }
  }
  return n;
}

void ShowStats::start() {
  if (texto == nullptr) {
    return;
  }
  const std::string key = PrefKeys::levelKey(Actuallevel);
  if (!scene().prefs().hasKey(key)) {
    texto->text = Stars[0];
    return;
  }
  const int best = PrefKeys::storedInt(scene().prefs(), key).value_or(0);
  texto->text = Stars[static_cast<size_t>(starCount(best, maxDistance))];
}
