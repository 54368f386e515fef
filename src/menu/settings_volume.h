#pragma once

#include "engine/component.h"

namespace engine {
class Engine;
class PrefStore;
class Slider;
}  // namespace engine

// The player's Music and Effects volumes: stored under "MusicVolume" and "EffectsVolume"
// (floats 0..1, 1 when absent) and applied to the sound system when a scene with this
// component starts and at once whenever a slider moves. 0 silences that kind of sound; what
// follows the music (the run's speed, the decorations) does not change with it.
class VolumeSettings : public engine::Component {
 public:
  engine::Slider* MusicVolume = nullptr;    // the settings screen's music slider, 0..1, or none
  engine::Slider* EffectsVolume = nullptr;  // the effects slider, 0..1, or none

  // Applies the stored volumes and shows them on the sliders.
  void start() override;
  // Slider handlers: apply and store (NaN counts as 0, values are kept within 0..1).
  void ChangeMusicVolume(float value);
  void ChangeEffectsVolume(float value);

  // The stored volumes to the engine's sound system (nothing without one).
  static void applyStored(engine::Engine& engine, const engine::PrefStore& prefs);
};
