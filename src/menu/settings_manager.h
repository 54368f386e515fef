#pragma once

#include <string>

#include "engine/component.h"

namespace engine {
class BloomEffect;
class Engine;
class GlowEffect;
class PostProcessLayer;
class PostProcessVolume;
class PrefStore;
class Scene;
class Slider;
class Toggle;
struct BloomSettings;
struct PostProcessProfile;
}  // namespace engine

// The graphics settings of the scene it sits in: full post-processing, the light glow, the
// cheap bloom for slow machines and the bloom quality, each stored in the preferences at once and
// applied again whenever a scene with this component starts. Also loads the stored tilt choice
// into the run controller's flag, and holds the current language for the whole program: menu
// components and the ad flow show Spanish texts when it is "Spanish", English otherwise.
class SettingsManager : public engine::Component {
 public:
  // Set by the scene; anything left null is skipped.
  engine::PostProcessLayer* m_Layer = nullptr;
  engine::PostProcessVolume* m_Volume = nullptr;
  engine::GlowEffect* glowEffect = nullptr;
  engine::BloomEffect* mobileBloomEffect = nullptr;  // the cheap bloom
  engine::PostProcessProfile* bloomProfile = nullptr;
  engine::Slider* sliderQuality = nullptr;  // 0..1
  engine::Toggle* postProcesingToggle = nullptr;
  engine::Toggle* fastPPToggle = nullptr;
  engine::Toggle* fastPPToggle2 = nullptr;
  engine::Toggle* reduceFlashingToggle = nullptr;
  // The two choices of what gives first on a slow machine, in one group.
  engine::Toggle* sharpPictureToggle = nullptr;
  engine::Toggle* smoothMotionToggle = nullptr;
  // The run controller's tilt flag (Player::accelerometer), which lives past scene changes.
  bool* playerAccelerometer = nullptr;
  // Tells the player once, at the first launch, about flashing light and the switch against it
  // (the menu sets it).
  bool tellAboutFlashing = false;
  // The bloom settings of bloomProfile, found at start; null without them.
  engine::BloomSettings* bloomm = nullptr;

  static std::string& language;

  // Bloom quality v (0..1, NaN counts as 1) to the bloom's settings.
  static float bloomIntensityFor(float v);
  static float bloomThresholdFor(float v);
  static float bloomDiffusionFor(float v);

  // The language the game starts in: the stored "Language" when it is one of the two, else
  // (absent) the system's, written at once; a stored value of another kind or text reads as
  // English, with a log line. systemLanguage is a code such as "es" or "es_ES".
  static std::string chooseLanguage(engine::PrefStore& prefs, const std::string& systemLanguage,
                                    std::string* logLine);

  // The creation's language choice for the engine's preferences and system, into language.
  // Main thread: it may store the choice. The menu's preparation calls it before the menu
  // builds its texts, since scene builds hold creation back.
  static void pickLanguage(engine::Engine& engine);

  void awake() override;
  void start() override;

  // The stored switches and tilt choice onto the effects, toggles and the run controller.
  void updatePostProcessing();
  // Bloom quality from the slider; stores "PVal" (nothing without bloom settings).
  void ChangeBloomAtRuntime(float valuei);
  // Full post-processing on or off; stores "Post".
  void ToggleValueChanged(bool change);
  // The light glow on or off; stores "PostGlowFast".
  void ToggleFasterGlow(bool change);
  // The cheap bloom on or off; stores "PostGlowFast2".
  void ToggleMobileBloom(bool change);
  // Steady glow and bloom, gentle distortions; stores "ReduceFlashing".
  void ToggleReduceFlashing(bool change);
  // On a slow machine the frame rate gives first (sharp) or the picture's size; stores
  // "SharpPicture". The window reads it every frame.
  void ChooseSharpPicture(bool sharp);

 private:
  void applyReduceFlashing(bool on);
  float normalGlowIntensity_ = -1.0f;
};
