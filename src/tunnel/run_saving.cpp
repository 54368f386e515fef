/*
 * Compares a stop's distance and cubes with what is stored or paid already and writes only the
 * gain.
 */
#include "tunnel/run_saving.h"

#include <algorithm>
#include <cstdint>

#include "engine/pref_store.h"
#include "progression/pref_keys.h"
#include "progression/save_load.h"

void RunSaving::readBest(const engine::PrefStore& prefs) {
  const std::string levelKey = PrefKeys::levelKey(Actuallevel);
  if (prefs.hasKey(levelKey)) {
    max = PrefKeys::storedInt(prefs, levelKey).value_or(0);
  }
}

void RunSaving::save(engine::PrefStore& prefs, int distance, int cubes) {
  if (max < distance) {
    prefs.setInt(PrefKeys::levelKey(Actuallevel), distance);
  }
  // With 30 cubes paid, a count of 42 pays 12 and a count of 25 pays 0.
  const int64_t unpaid = cubes > paidCubes_ ? static_cast<int64_t>(cubes) - paidCubes_ : 0;
  SaveLoad::changeCubes(unpaid);
  paidCubes_ = std::max(paidCubes_, cubes);
  progressSaved_ = true;
}
