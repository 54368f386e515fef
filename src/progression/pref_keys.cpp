/*
 * Builds numbered preference names and reads preferences by exact type. The typed readers return
 * nothing on a type mismatch, the overloads for key constants pass their name to those readers,
 * and the read functions put the key's own default in place of nothing.
 */
#include "progression/pref_keys.h"

#include "engine/pref_store.h"

namespace PrefKeys {

std::string levelKey(int levelNumber) { return kLevelPrefix + std::to_string(levelNumber); }

std::string matKey(int materialIndex) { return kMatPrefix + std::to_string(materialIndex); }

// Built on matKey, so a slot's colour and intensity names share the same stem and number.
std::string matIntensityKey(int materialIndex) {
  return matKey(materialIndex) + kMatIntensitySuffix;
}

std::optional<int> storedInt(const engine::PrefStore& prefs, const std::string& name) {
  if (prefs.typeOf(name) != engine::PrefStore::Type::Int) {
    return std::nullopt;
  }
  return prefs.getInt(name);
}

// An integer under this name is not converted but gives nothing, which
// ColorCustom::storedIntensity turns into NAN and reports. The float is not checked for being
// finite; that is left to the caller.
std::optional<float> storedFloat(const engine::PrefStore& prefs, const std::string& name) {
  if (prefs.typeOf(name) != engine::PrefStore::Type::Float) {
    return std::nullopt;
  }
  return prefs.getFloat(name);
}

std::optional<std::string> storedText(const engine::PrefStore& prefs, const std::string& name) {
  if (prefs.typeOf(name) != engine::PrefStore::Type::String) {
    return std::nullopt;
  }
  return prefs.getString(name);
}

std::optional<int> stored(const engine::PrefStore& prefs, const IntKey& key) {
  return storedInt(prefs, key.name);
}

std::optional<float> stored(const engine::PrefStore& prefs, const FloatKey& key) {
  return storedFloat(prefs, key.name);
}

std::optional<std::string> stored(const engine::PrefStore& prefs, const TextKey& key) {
  return storedText(prefs, key.name);
}

// Only a missing or wrongly typed value takes the default; a stored 0 is returned as 0.
int read(const engine::PrefStore& prefs, const IntKey& key) {
  return stored(prefs, key).value_or(key.whenAbsent);
}

float read(const engine::PrefStore& prefs, const FloatKey& key) {
  return stored(prefs, key).value_or(key.whenAbsent);
}

std::string read(const engine::PrefStore& prefs, const TextKey& key) {
  return stored(prefs, key).value_or(key.whenAbsent);
}

// Any non-zero number counts as on, negative ones included. The default goes through the same
// test, so whenAbsent = 1 makes an absent flag read as true.
bool readFlag(const engine::PrefStore& prefs, const IntKey& key) { return read(prefs, key) != 0; }

}  // namespace PrefKeys
