/*
 * Drives the volume settings through two sliders in a headless game and compares three places: the
 * slider value, the audio bus volume and the stored preference. The fixture connects each slider's
 * change event to the settings component, so a move travels from the slider through the component
 * to the bus and the store. Preferences a test wants applied must be stored before build() runs.
 */
#include "menu/settings_volume.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/headless_audio_backend.h"
#include "engine/pref_store.h"
#include "engine/ui/slider.h"
#include "support/headless_game.h"

namespace {

using engine::AudioBus;

struct VolumeSettingsTest : ::testing::Test {
  testing_support::HeadlessGame h;
  engine::HeadlessAudioBackend& audio = engine::HeadlessAudioBackend::install(h.engine());
  VolumeSettings* volume = nullptr;
  engine::Slider* music = nullptr;
  engine::Slider* effects = nullptr;

  // The settings with both sliders, started.
  void build() {
    h.scene().beginBuild();
    auto& o = h.scene().createObject("Settings");
    music = &o.addComponent<engine::Slider>();
    effects = &o.addComponent<engine::Slider>();
    volume = &o.addComponent<VolumeSettings>();
    volume->MusicVolume = music;
    volume->EffectsVolume = effects;
    // Both listeners capture the fixture and read its volume pointer when they fire. After a
    // second build() the sliders of the first scene object would therefore call the newest
    // component.
    music->onValueChanged.addListener([this](float v) { volume->ChangeMusicVolume(v); });
    effects->onValueChanged.addListener([this](float v) { volume->ChangeEffectsVolume(v); });
    h.scene().endBuild();
    h.frames(1);
  }
};

TEST_F(VolumeSettingsTest, FreshInstallIsFullVolumeAndStoresNothing) {
  build();
  EXPECT_EQ(music->value(), 1.0f);
  EXPECT_EQ(effects->value(), 1.0f);
  EXPECT_EQ(audio.busVolume(AudioBus::Music), 1.0f);
  // hasKey() tells a missing entry from one stored at the default, so merely opening the settings
  // must not write anything.
  EXPECT_FALSE(h.engine().prefs().hasKey("MusicVolume"));
  EXPECT_FALSE(h.engine().prefs().hasKey("EffectsVolume"));
}

// Stored values, as a hand-edited file may hold them: what the sliders show and the sound
// system plays at.
TEST_F(VolumeSettingsTest, StoredVolumesApplyWhenTheSceneStarts) {
  const struct {
    float stored;
    float applied;
  } cases[] = {{0.25f, 0.25f}, {0.0f, 0.0f}, {3.0f, 1.0f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) {
    h.engine().prefs().setFloat("MusicVolume", c.stored);
    h.engine().prefs().setFloat("EffectsVolume", c.stored);
    // 0.5 is none of the expected results, so the music check cannot pass on a bus volume left
    // over from the case before.
    audio.setBusVolume(AudioBus::Music, 0.5f);
    build();
    EXPECT_EQ(audio.busVolume(AudioBus::Music), c.applied) << c.stored;
    EXPECT_EQ(audio.busVolume(AudioBus::Effects), c.applied) << c.stored;
    EXPECT_EQ(music->value(), c.applied) << c.stored;
    EXPECT_EQ(effects->value(), c.applied) << c.stored;
  }
}

TEST_F(VolumeSettingsTest, MovingASliderAppliesAtOnceAndStores) {
  build();
  music->setValue(0.0f);
  EXPECT_EQ(audio.busVolume(AudioBus::Music), 0.0f);
  EXPECT_EQ(h.engine().prefs().getFloat("MusicVolume"), 0.0f);
  EXPECT_EQ(audio.busVolume(AudioBus::Effects), 1.0f) << "the other volume stays";
  effects->setValue(0.4f);
  EXPECT_FLOAT_EQ(audio.busVolume(AudioBus::Effects), 0.4f);
  EXPECT_FLOAT_EQ(h.engine().prefs().getFloat("EffectsVolume"), 0.4f);
  // This goes straight to the component, so no slider can change the NaN first. NaN compares
  // unequal to everything, so a stored NaN would fail the check below.
  volume->ChangeMusicVolume(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(h.engine().prefs().getFloat("MusicVolume"), 0.0f) << "NaN stores silence";
}

}  // namespace
