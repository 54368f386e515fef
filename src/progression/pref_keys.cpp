#include "progression/pref_keys.h"

#include "engine/pref_store.h"

namespace PrefKeys {

std::string levelKey(int levelNumber) { return kLevelPrefix + std::to_string(levelNumber); }

std::string matKey(int materialIndex) { return kMatPrefix + std::to_string(materialIndex); }

std::string matIntensityKey(int materialIndex) {
  return matKey(materialIndex) + kMatIntensitySuffix;
}

int read(const engine::PrefStore& prefs, const IntKey& key) {
  return prefs.hasKey(key.name) ? prefs.getInt(key.name, key.whenAbsent) : key.whenAbsent;
}

float read(const engine::PrefStore& prefs, const FloatKey& key) {
  return prefs.hasKey(key.name) ? prefs.getFloat(key.name, key.whenAbsent) : key.whenAbsent;
}

std::string read(const engine::PrefStore& prefs, const TextKey& key) {
  return prefs.hasKey(key.name) ? prefs.getString(key.name, key.whenAbsent) : key.whenAbsent;
}

bool readFlag(const engine::PrefStore& prefs, const IntKey& key) { return read(prefs, key) != 0; }

}  // namespace PrefKeys
