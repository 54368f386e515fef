/*
 * Runs SettingsManager in a headless game and checks what it makes of stored preferences: the
 * effects and bloom values it sets at start, what the controls change and which keys get written.
 * FullRig builds the scene and wires the controls back to the manager. Tests prepare preferences
 * and rig fields first, then run one frame so that the start happens, and read the results after
 * it. A later change travels from the widget through its listener to the manager, which switches
 * the effect and stores the choice. Language is different: it is settled when the component is
 * created, with no frame run.
 */
#include "menu/settings_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "engine/pref_store.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "support/headless_game.h"

namespace {

using testing_support::HeadlessGame;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A scene with every reference the settings can have, built like the game's rig.
struct FullRig {
  // Plain pointers into the scene, which owns the objects, so they are good for as long as the
  // game that a test declares before its rig. The layer and volume stay null when the rig is built
  // without a volume.
  engine::GlowEffect* glow = nullptr;
  engine::BloomEffect* mobile = nullptr;
  engine::PostProcessLayer* layer = nullptr;
  engine::PostProcessVolume* volume = nullptr;
  engine::Slider* slider = nullptr;
  engine::Toggle* post = nullptr;
  engine::Toggle* fast = nullptr;
  engine::Toggle* fast2 = nullptr;
  // The volume is given this pointer and the manager a raw one to the same profile, so what the
  // manager does to the bloom can be read here.
  std::shared_ptr<engine::PostProcessProfile> profile =
      std::make_shared<engine::PostProcessProfile>();
  // The manager receives the address of this field and writes the tilt choice through it. A copied
  // rig would have its own flag that the manager never touches.
  bool accelerometer = false;
  SettingsManager* settings = nullptr;

  // Everything is created between beginBuild and endBuild, so references and listeners are in
  // place before the first frame. A test can still change the rig after construction, because the
  // stored choices are not applied until that frame runs.
  explicit FullRig(engine::Scene& scene, bool withVolume = true) {
    scene.beginBuild();
    auto& cam = scene.createObject("Main Camera");
    cam.addComponent<engine::Camera>();
    glow = &cam.addComponent<engine::GlowEffect>();
    mobile = &cam.addComponent<engine::BloomEffect>();
    mobile->fast = true;
    auto& ui = scene.createObject("Controls");
    post = &scene.createObject("PostToggle", &ui.transform()).addComponent<engine::Toggle>();
    fast = &scene.createObject("GlowToggle", &ui.transform()).addComponent<engine::Toggle>();
    fast2 = &scene.createObject("BloomToggle", &ui.transform()).addComponent<engine::Toggle>();
    slider = &scene.createObject("Quality", &ui.transform()).addComponent<engine::Slider>();
    settings = &scene.createObject("Settings").addComponent<SettingsManager>();
    // Without a volume the manager gets no layer, no volume and no bloom profile, while both
    // glows, the toggles and the slider are still connected.
    if (withVolume) {
      layer = &cam.addComponent<engine::PostProcessLayer>();
      volume = &scene.createObject("Volume").addComponent<engine::PostProcessVolume>();
      volume->profile = profile;
      layer->volume = volume;
      settings->m_Layer = layer;
      settings->m_Volume = volume;
      settings->bloomProfile = profile.get();
    }
    settings->glowEffect = glow;
    settings->mobileBloomEffect = mobile;
    settings->sliderQuality = slider;
    settings->postProcesingToggle = post;
    settings->fastPPToggle = fast;
    settings->fastPPToggle2 = fast2;
    settings->playerAccelerometer = &accelerometer;
    // Copying the pointer into a local lets the listeners capture the manager itself instead of
    // the rig's this.
    SettingsManager* s = settings;
    // The listeners have to be attached before the first frame: values the manager puts into the
    // controls at start also come back through them, which is how a stored 7 ends up rewritten as
    // 1.
    post->onValueChanged.addListener([s](bool on) { s->ToggleValueChanged(on); });
    fast->onValueChanged.addListener([s](bool on) { s->ToggleFasterGlow(on); });
    fast2->onValueChanged.addListener([s](bool on) { s->ToggleMobileBloom(on); });
    slider->onValueChanged.addListener([s](float v) { s->ChangeBloomAtRuntime(v); });
    scene.endBuild();
  }
};

// Returns those of the given names that have a stored entry, whatever its type or value. A key
// missing from the list is not noticed, so a new preference has to be added to the caller's list
// as well.
std::set<std::string> keysOf(const engine::PrefStore& prefs,
                             std::initializer_list<const char*> names) {
  std::set<std::string> present;
  for (const char* n : names) {
    if (prefs.hasKey(n)) {
      present.insert(n);
    }
  }
  return present;
}

TEST(SettingsManager, BloomMappingAcrossTheSlider) {
  // The rows follow intensity = 7 - 3v, threshold = 0.45 + 0.3v and diffusion = 2 + 5v cut to a
  // whole number, with v limited to 0..1 first. For v = 0.19 that is 7 - 0.57 = 6.43, 0.45 + 0.057
  // = 0.507, and 2.95 cut to 2, a row that rounding would turn into 3.
  const struct {
    float v;
    float intensity;
    float threshold;
    float diffusion;
  } cases[] = {
      {0.5f, 5.5f, 0.6f, 4.0f},   // 4.5 truncated
      {0.0f, 7.0f, 0.45f, 2.0f},  // one end
      {1.0f, 4.0f, 0.75f, 7.0f},  // the other, and the fresh-install look
      {0.19f, 6.43f, 0.507f, 2.0f}, {-3.0f, 7.0f, 0.45f, 2.0f},  // limited to the range
      {4.0f, 4.0f, 0.75f, 7.0f},    {kNaN, 4.0f, 0.75f, 7.0f},   // NaN reads as the default 1
  };
  for (const auto& c : cases) {
    HeadlessGame h;
    FullRig rig(h.scene());
    h.frames(1);
    // The direct call bypasses the slider, which would limit the value itself, so the manager's
    // own limiting is what gets tested. That is also why -3 and 4 can reach the store unchanged.
    rig.settings->ChangeBloomAtRuntime(c.v);
    const engine::BloomSettings& b = *rig.profile->bloom;
    EXPECT_NEAR(b.intensity, c.intensity, 1e-5f) << c.v;
    EXPECT_NEAR(b.threshold, c.threshold, 1e-5f) << c.v;
    EXPECT_EQ(b.diffusion, c.diffusion) << c.v;
    const float stored = h.engine().prefs().getFloat("PVal", -1.0f);
    // NaN never compares equal to anything, itself included, so its row needs a separate expected
    // value.
    EXPECT_EQ(stored, std::isnan(c.v) ? 1.0f : c.v) << "stored as given, NaN as its reading";
  }
}

TEST(SettingsManager, AProfileWithoutBloomStoresNoQuality) {
  HeadlessGame h;
  FullRig rig(h.scene());
  // The bloom is removed before the first frame, so the manager finds a profile with nothing in it
  // to adjust. A later quality change must then leave no key behind, not even the value it was
  // given.
  rig.profile->bloom.reset();
  h.frames(1);
  EXPECT_EQ(rig.settings->bloomm, nullptr);
  rig.settings->ChangeBloomAtRuntime(0.3f);
  EXPECT_FALSE(h.engine().prefs().hasKey("PVal"));
}

TEST(SettingsManager, FreshInstallDefaultsAndExactlyTheKeysWritten) {
  HeadlessGame h;
  FullRig rig(h.scene());
  h.frames(1);
  const engine::PrefStore& prefs = h.engine().prefs();
  // Only the two settings whose default is on or non-zero leave a key. The ones that start off
  // stay absent, so a missing key and a stored 0 remain distinguishable after the first launch.
  EXPECT_EQ(keysOf(prefs, {"Post", "PostGlowFast", "PostGlowFast2", "PVal", "Acel"}),
            (std::set<std::string>{"PostGlowFast", "PVal"}));
  EXPECT_EQ(prefs.getInt("PostGlowFast", -1), 1);
  EXPECT_EQ(prefs.getFloat("PVal", -1.0f), 1.0f);
  EXPECT_FALSE(rig.layer->enabled());
  EXPECT_FALSE(rig.volume->enabled());
  EXPECT_FALSE(rig.post->isOn());
  EXPECT_TRUE(rig.glow->enabled());
  EXPECT_TRUE(rig.fast->isOn());
  EXPECT_FALSE(rig.mobile->enabled());
  EXPECT_FALSE(rig.fast2->isOn());
  EXPECT_EQ(rig.slider->value(), 1.0f);
  EXPECT_EQ(rig.profile->bloom->intensity, 4.0f);
  EXPECT_EQ(rig.profile->bloom->threshold, 0.75f);
  EXPECT_EQ(rig.profile->bloom->diffusion, 7.0f);
  EXPECT_FALSE(rig.accelerometer);
}

TEST(SettingsManager, StoredChoicesAreAppliedAtStart) {
  HeadlessGame h;
  // These have to be stored before the frame below, since the manager reads them at start. Apart
  // from the quality and the 7, each value is the opposite of its default, or at least non-zero
  // where the default is off.
  engine::PrefStore& prefs = h.engine().prefs();
  prefs.setInt("Post", 1);
  prefs.setInt("PostGlowFast", 0);
  prefs.setInt("PostGlowFast2", 7);  // non-zero is on
  prefs.setInt("Acel", 2);
  prefs.setFloat("PVal", 0.5f);
  FullRig rig(h.scene());
  h.frames(1);
  EXPECT_TRUE(rig.layer->enabled());
  EXPECT_TRUE(rig.volume->enabled());
  EXPECT_TRUE(rig.post->isOn());
  EXPECT_FALSE(rig.glow->enabled());
  EXPECT_FALSE(rig.fast->isOn());
  EXPECT_TRUE(rig.mobile->enabled());
  EXPECT_TRUE(rig.fast2->isOn());
  EXPECT_TRUE(rig.accelerometer);
  EXPECT_EQ(rig.slider->value(), 0.5f);
  EXPECT_FLOAT_EQ(rig.profile->bloom->intensity, 5.5f);
  EXPECT_EQ(prefs.getInt("PostGlowFast2", -1), 1) << "the toggle's handler wrote it again";
}

TEST(SettingsManager, AStoredQualityOutsideTheRangeIsLimitedByTheSlider) {
  HeadlessGame h;
  h.engine().prefs().setFloat("PVal", 3.0f);
  FullRig rig(h.scene());
  h.frames(1);
  // The slider limits 3 to 1 and passes that on, so the store ends up holding 1. Compare the
  // direct call in the mapping test, where an out-of-range value is stored as it came.
  EXPECT_EQ(rig.slider->value(), 1.0f);
  EXPECT_EQ(rig.profile->bloom->intensity, 4.0f);
  EXPECT_EQ(h.engine().prefs().getFloat("PVal", -1.0f), 1.0f);
}

TEST(SettingsManager, ASceneWithoutAQualitySliderKeepsTheStoredQuality) {
  HeadlessGame h;
  h.engine().prefs().setFloat("PVal", 0.2f);
  FullRig rig(h.scene());
  // The slider object stays in the scene, but the manager no longer knows it. The stored 0.2 must
  // then reach the bloom by itself, giving 7 - 3 * 0.2 = 6.4, and must not be replaced by the
  // default 1.
  rig.settings->sliderQuality = nullptr;
  h.frames(1);
  EXPECT_FLOAT_EQ(h.engine().prefs().getFloat("PVal", -1.0f), 0.2f);
  EXPECT_FLOAT_EQ(rig.profile->bloom->intensity, 6.4f);
}

TEST(SettingsManager, ASceneWithoutVolumeAndLayerStillAppliesTiltAndBothGlows) {
  HeadlessGame h;
  engine::PrefStore& prefs = h.engine().prefs();
  prefs.setInt("Acel", 1);
  prefs.setInt("PostGlowFast", 0);
  prefs.setInt("PostGlowFast2", 1);
  // Both glow choices are stored as the opposite of their defaults, so these expectations fail if
  // the missing volume makes the manager stop early.
  FullRig rig(h.scene(), false);
  h.frames(1);
  EXPECT_TRUE(rig.accelerometer);
  EXPECT_FALSE(rig.glow->enabled());
  EXPECT_TRUE(rig.mobile->enabled());
  EXPECT_FALSE(prefs.hasKey("Post"));
  EXPECT_FALSE(prefs.hasKey("PVal")) << "no profile, no quality";
}

TEST(SettingsManager, TogglesSwitchAtOnceAndStore) {
  HeadlessGame h;
  FullRig rig(h.scene());
  h.frames(1);
  engine::PrefStore& prefs = h.engine().prefs();
  // Flipping the current state guarantees a real change whatever the start left behind, so the
  // listener has something to report.
  rig.post->setIsOn(!rig.post->isOn());
  EXPECT_TRUE(rig.layer->enabled());
  EXPECT_TRUE(rig.volume->enabled());
  EXPECT_EQ(prefs.getInt("Post", -1), 1);
  rig.fast->setIsOn(!rig.fast->isOn());
  EXPECT_FALSE(rig.glow->enabled());
  EXPECT_EQ(prefs.getInt("PostGlowFast", -1), 0);
  rig.fast2->setIsOn(!rig.fast2->isOn());
  EXPECT_TRUE(rig.mobile->enabled());
  EXPECT_EQ(prefs.getInt("PostGlowFast2", -1), 1);
  rig.slider->setValue(0.0f);
  EXPECT_EQ(rig.profile->bloom->intensity, 7.0f);
  EXPECT_EQ(prefs.getFloat("PVal", -1.0f), 0.0f);
  // Switching back off must store 0 rather than remove the key.
  rig.post->setIsOn(!rig.post->isOn());
  EXPECT_FALSE(rig.layer->enabled());
  EXPECT_EQ(prefs.getInt("Post", -1), 0);
}

TEST(SettingsManager, LanguageAtCreation) {
  const struct {
    const char* system;
    bool stored;
    const char* storedValue;
    const char* expect;
    bool written;  // "Language" holds expect afterwards
    // True when the log must report a stored text that is neither of the two accepted names. The
    // match is exact, so "spanish" in lower case counts as unknown.
    bool logged;
  } cases[] = {
      {"es", false, "", "Spanish", true, false},
      {"es_ES", false, "", "Spanish", true, false},
      {"en", false, "", "English", true, false},
      {"fr", false, "", "English", true, false},
      {"", false, "", "English", true, false},
      {"es", true, "English", "English", true, false},  // the stored value wins
      {"en", true, "Spanish", "Spanish", true, false},
      {"es", true, "spanish", "English", false, true},  // neither value: English, left alone
      {"es", true, "Klingon", "English", false, true},
  };
  for (const auto& c : cases) {
    HeadlessGame h;
    // The system language and the stored value must be in place before the component is created,
    // because that is when the choice is made. The language member is static and survives from
    // case to case, but each new manager sets it again.
    h.system().setLanguage(c.system);
    if (c.stored) {
      h.engine().prefs().setString("Language", c.storedValue);
    }
    h.scene().createObject("Settings").addComponent<SettingsManager>();
    EXPECT_EQ(SettingsManager::language, c.expect) << c.system << " " << c.storedValue;
    // For an unknown stored value this comparison is false because the old text is still there:
    // the game runs in English without overwriting it.
    EXPECT_EQ(h.engine().prefs().getString("Language", "") == c.expect, c.written)
        << c.system << " " << c.storedValue;
    EXPECT_EQ(h.logContains("neither Spanish nor English"), c.logged) << c.storedValue;
  }
}

TEST(SettingsManager, ALanguageStoredAsANumberReadsAsEnglish) {
  HeadlessGame h;
  // A Spanish system makes the result telling: an entry of the wrong type gives English and does
  // not fall back to the system language.
  h.system().setLanguage("es");
  h.engine().prefs().setInt("Language", 3);
  h.scene().createObject("Settings").addComponent<SettingsManager>();
  EXPECT_EQ(SettingsManager::language, "English");
  EXPECT_EQ(h.engine().prefs().getInt("Language", 0), 3) << "the player's file is not rewritten";
  EXPECT_TRUE(h.logContains("not a text"));
}

TEST(SettingsManager, ReduceFlashingCalmsTheGlowAndIsStored) {
  HeadlessGame h;
  FullRig rig(h.scene());
  rig.glow->glowIntensity = 1.2f;
  h.frames(1);
  EXPECT_FLOAT_EQ(rig.glow->glowIntensity, 1.2f);
  EXPECT_FALSE(h.engine().prefs().hasKey("ReduceFlashing"));
  rig.settings->ToggleReduceFlashing(true);
  // Only the direction is checked, so the strength of the reduction can be tuned freely. Switching
  // it off again must bring back the scene's own 1.2 exactly enough for a float comparison.
  EXPECT_LT(rig.glow->glowIntensity, 1.2f);
  EXPECT_EQ(h.engine().prefs().getInt("ReduceFlashing", -1), 1);
  rig.settings->ToggleReduceFlashing(false);
  EXPECT_FLOAT_EQ(rig.glow->glowIntensity, 1.2f);
  EXPECT_EQ(h.engine().prefs().getInt("ReduceFlashing", -1), 0);
}

TEST(SettingsManager, TheFlashingNoticeIsToldOnceAtTheFirstLaunch) {
  HeadlessGame h;
  FullRig rig(h.scene());
  rig.settings->tellAboutFlashing = true;
  h.frames(1);
  // An assertion, not an expectation, because the next line reads the first element.
  ASSERT_EQ(h.engine().notices().pending().size(), 1u);
  EXPECT_NE(h.engine().notices().pending()[0].spanish.find("Reducir destellos"), std::string::npos);
  EXPECT_EQ(h.engine().prefs().getInt("FlashNoticeShown", 0), 1);

  // A second game with the flag already stored plays the part of a later launch; the notice must
  // stay away although the scene asks for it.
  HeadlessGame again;
  again.engine().prefs().setInt("FlashNoticeShown", 1);
  FullRig second(again.scene());
  second.settings->tellAboutFlashing = true;
  again.frames(1);
  EXPECT_TRUE(again.engine().notices().pending().empty());
}

}  // namespace
