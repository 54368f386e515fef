/*
 * Carries the player's two volumes between the preferences, the sliders and the sound system's
 * buses. At start the stored values go to the buses and then onto the sliders that are set. Later
 * a slider's move passes the same range check, reaches its bus and is stored for the next start.
 */
#include "menu/settings_volume.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_backend.h"
#include "engine/engine.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/slider.h"
#include "progression/pref_keys.h"

namespace {

// Infinity becomes 0 like NaN, while a finite 1.5 becomes 1. The test comes first because
// std::clamp would let NaN through.
float sane(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// A stored value a hand-edited file may have broken: NaN is the default, the rest is clamped.
float storedVolume(const engine::PrefStore& prefs, const PrefKeys::FloatKey& key) {
  const float v = PrefKeys::read(prefs, key);
  return std::isnan(v) ? key.whenAbsent : sane(v);
}

void apply(engine::Engine& engine, engine::AudioBus bus, float value) {
  if (auto* backend = engine.services().get<engine::AudioBackend>()) {
    backend->setBusVolume(bus, value);
  }
}

}  // namespace

void VolumeSettings::applyStored(engine::Engine& engine, const engine::PrefStore& prefs) {
  apply(engine, engine::AudioBus::Music, storedVolume(prefs, PrefKeys::kMusicVolume));
  apply(engine, engine::AudioBus::Effects, storedVolume(prefs, PrefKeys::kEffectsVolume));
}

void VolumeSettings::start() {
  const engine::PrefStore& prefs = scene().prefs();
  applyStored(scene().engine(), prefs);
  if (MusicVolume != nullptr) {
    MusicVolume->setValueWithoutNotify(storedVolume(prefs, PrefKeys::kMusicVolume));
  }
  if (EffectsVolume != nullptr) {
    EffectsVolume->setValueWithoutNotify(storedVolume(prefs, PrefKeys::kEffectsVolume));
  }
}

void VolumeSettings::ChangeMusicVolume(float value) {
  // One checked value goes to both the bus and the preferences, so what is heard now is what the
  // next start applies.
  const float v = sane(value);
  apply(scene().engine(), engine::AudioBus::Music, v);
  scene().prefs().setFloat(PrefKeys::kMusicVolume.name, v);
}

void VolumeSettings::ChangeEffectsVolume(float value) {
  const float v = sane(value);
  apply(scene().engine(), engine::AudioBus::Effects, v);
  scene().prefs().setFloat(PrefKeys::kEffectsVolume.name, v);
}
