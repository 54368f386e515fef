/*
 * Checks the graphics settings in two ways. The first tests put the rig and its controls in a
 * small scene, work the controls through UI events, and compare the control, the effect and the
 * stored preference. The last two activate registered scenes and check that stored or system
 * settings are applied on loading. Preferences are written before a scene is built, since that is
 * when the tests expect them to be picked up. Some results land in static members, which outlive
 * the game that set them.
 */
#include "content/menu/graphics_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "content/menu/main_menu_scene.h"
#include "content/scene_kit/graphics_rig.h"
#include "content/scene_registry.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/render/bloom_effect.h"
#include "engine/render/camera.h"
#include "engine/render/glow_effect.h"
#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "engine/render/post_process_volume.h"
#include "engine/ui/canvas.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_builder.h"
#include "engine/ui/ui_events.h"
#include "menu/settings_manager.h"
#include "progression/save_load.h"
#include "support/headless_game.h"
#include "tunnel/player.h"

namespace {

using testing_support::HeadlessGame;

// A camera with the graphics rig and the controls on a canvas, as the settings screen has them.
struct ControlsScene {
  content::GraphicsRig rig;
  content::GraphicsControls controls;

  // The order matters: the rig needs a finished camera, and the controls need the rig's settings
  // object. The rig is therefore built between two build phases, after the first has been closed
  // and before the second opens for the canvas.
  explicit ControlsScene(engine::Scene& scene) {
    scene.beginBuild();
    auto& camera = scene.createObject("Main Camera").addComponent<engine::Camera>();
    scene.endBuild();
    rig = content::buildGraphicsRig(scene, camera);
    scene.beginBuild();
    engine::UiBuilder ui(scene);
    engine::Canvas& canvas = ui.canvas("Canvas");
    engine::GameObject& panel =
        ui.node(canvas.gameObject(), "Graphics", engine::UiPlace::centered({560, 330}));
    controls = content::buildGraphicsControls(ui, panel, *rig.settings);
    scene.endBuild();
  }
};

TEST(GraphicsControls, EachControlSwitchesItsEffectAtOnceAndStoresIt) {
  HeadlessGame h;
  ControlsScene s(h.scene());
  h.frames(2);
  engine::UiEvents ui(h.engine());
  engine::PrefStore& prefs = h.engine().prefs();
  // Fresh install: only the glow is on.
  EXPECT_TRUE(s.controls.glow->isOn());
  EXPECT_TRUE(s.rig.glow->enabled());
  EXPECT_FALSE(s.controls.post->isOn());
  EXPECT_FALSE(s.rig.layer->enabled());
  EXPECT_FALSE(s.controls.mobileBloom->isOn());
  EXPECT_FALSE(s.controls.reduceFlashing->isOn());
  EXPECT_EQ(s.controls.quality->value(), 1.0f);

  ASSERT_TRUE(ui.click("PostToggle"));
  // One toggle drives both the layer and the volume, so both are checked.
  EXPECT_TRUE(s.rig.layer->enabled());
  EXPECT_TRUE(s.rig.volume->enabled());
  EXPECT_EQ(prefs.getInt("Post", -1), 1);
  ASSERT_TRUE(ui.click("GlowToggle"));
  EXPECT_FALSE(s.rig.glow->enabled());
  // The default of -1 tells a stored 0 from a missing key: reading 0 proves that switching off was
  // written, not just left unset.
  EXPECT_EQ(prefs.getInt("PostGlowFast", -1), 0);
  ASSERT_TRUE(ui.click("MobileBloomToggle"));
  EXPECT_TRUE(s.rig.mobileBloom->enabled());
  // The two keys differ by one character: PostGlowFast belongs to the glow and PostGlowFast2 to
  // the mobile bloom.
  EXPECT_EQ(prefs.getInt("PostGlowFast2", -1), 1);
  ASSERT_TRUE(ui.click("ReduceFlashingToggle"));
  EXPECT_EQ(prefs.getInt("ReduceFlashing", -1), 1);
  ASSERT_TRUE(ui.setSlider("QualitySlider", 0.5f));
  // The slider value is stored as it is, while the bloom intensity is derived from it: 0.5 on the
  // slider gives 5.5 on the profile.
  EXPECT_FLOAT_EQ(s.rig.profile->bloom->intensity, 5.5f);
  EXPECT_FLOAT_EQ(prefs.getFloat("PVal", -1.0f), 0.5f);
}

TEST(GraphicsControls, WhatGivesFirstOnASlowMachineIsOneOfTwoChoicesStoredAndShownAgain) {
  // Here -1 means that the key is left absent, 0 is smooth motion and 1 is the sharp picture.
  for (const int stored : {-1, 0, 1}) {
    HeadlessGame h;
    engine::PrefStore& prefs = h.engine().prefs();
    if (stored >= 0) {
      prefs.setInt("SharpPicture", stored);
    }
    ControlsScene s(h.scene());
    h.frames(2);
    // Absent, the sharp picture is the choice, and showing it writes nothing.
    const bool sharp = stored != 0;
    EXPECT_EQ(s.controls.sharpPicture->isOn(), sharp) << stored;
    EXPECT_EQ(s.controls.smoothMotion->isOn(), !sharp) << stored;
    EXPECT_EQ(prefs.hasKey("SharpPicture"), stored >= 0) << stored;

    engine::UiEvents ui(h.engine());
    // With 0 stored, smooth motion is already on and this click must leave it so; with -1 or 1 it
    // moves the choice away from the sharp picture.
    ASSERT_TRUE(ui.click("SmoothMotionToggle"));
    EXPECT_EQ(prefs.getInt("SharpPicture", -1), 0) << stored;
    EXPECT_FALSE(s.controls.sharpPicture->isOn()) << stored;
    // A second click on the chosen toggle must not clear it, or neither choice would be on.
    ASSERT_TRUE(ui.click("SmoothMotionToggle"));
    EXPECT_TRUE(s.controls.smoothMotion->isOn()) << "one of the two stays chosen";
    ASSERT_TRUE(ui.click("SharpPictureToggle"));
    EXPECT_EQ(prefs.getInt("SharpPicture", -1), 1) << stored;
    EXPECT_FALSE(s.controls.smoothMotion->isOn()) << stored;
  }
}

TEST(GraphicsControls, CaptionsInTheCurrentLanguage) {
  for (const bool spanish : {true, false}) {
    HeadlessGame h;
    // Set before the controls are built, so that their captions are made in this language.
    h.engine().prefs().setString("Language", spanish ? "Spanish" : "English");
    ControlsScene s(h.scene());
    h.frames(1);
    engine::UiEvents ui(h.engine());
    EXPECT_EQ(ui.labelText("PostToggle"),
              spanish ? "Postprocesado completo" : "Full post-processing");
    EXPECT_EQ(ui.labelText("ReduceFlashingToggle"),
              spanish ? "Reducir destellos" : "Reduce flashing");
    EXPECT_EQ(ui.labelText("QualityLabel"), spanish ? "Calidad del resplandor" : "Bloom quality");
    EXPECT_EQ(ui.labelText("SharpPictureToggle"), spanish ? "Imagen nítida" : "Sharp picture");
    EXPECT_EQ(ui.labelText("SmoothMotionToggle"), spanish ? "Movimiento fluido" : "Smooth motion");
  }
}

TEST(GraphicsRig, EveryLevelAndTheMenuCarryTheSettingsAndApplyTheTilt) {
  testing_support::TempDir dir;
  for (const char* scene : {"MainMenu", "Level1", "Level2", "Level3", "Level4", "Level5"}) {
    HeadlessGame h;
    // The notices belong to this pass's engine, which is gone when the pass ends, so the storage
    // is set up again for the next game.
    SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h.engine().notices()});
    h.engine().prefs().setString("Folder", dir.path().string());
    h.engine().prefs().setInt("Acel", 1);
    h.engine().prefs().setInt("PostGlowFast2", 1);
    content::registerScenes(h.engine().scenes());
    ASSERT_TRUE(h.engine().scenes().activateNow(scene));
    h.frames(2);
    auto* settings = h.scene().findObjectOfType<SettingsManager>();
    ASSERT_NE(settings, nullptr) << scene;
    // Comes from the stored Acel value of 1, which the scene has to apply while loading.
    EXPECT_TRUE(Player::accelerometer) << scene;
    ASSERT_NE(settings->mobileBloomEffect, nullptr);
    EXPECT_TRUE(settings->mobileBloomEffect->enabled()) << scene;
    // Neither the glow nor the full post-processing has a stored value here, so these two lines
    // check the defaults: glow on, layer off. The mobile bloom above is on because its key was set
    // to 1.
    EXPECT_TRUE(settings->glowEffect->enabled()) << scene;
    EXPECT_FALSE(settings->m_Layer->enabled()) << scene;
    EXPECT_NE(settings->bloomm, nullptr) << scene;
    // The flag is static and survives this game. Left on, it would let the next scene pass without
    // applying the preference, and would carry over into later tests.
    Player::accelerometer = false;
  }
}

TEST(GraphicsRig, AFreshSpanishSystemShowsTheMenuInSpanishAndStoresIt) {
  testing_support::TempDir dir;
  HeadlessGame h;
  SaveLoad::useStorage({.dataFolder = dir.path().string(), .notices = &h.engine().notices()});
  // No Language preference is stored, so the system's language decides; it has to be set before
  // the menu is activated.
  h.system().setLanguage("es");
  content::registerScenes(h.engine().scenes());
  ASSERT_TRUE(h.engine().scenes().activateNow(content::kMainMenuScene));
  h.frames(2);
  EXPECT_EQ(h.engine().prefs().getString("Language", ""), "Spanish");
  EXPECT_EQ(SettingsManager::language, "Spanish");
  engine::UiEvents ui(h.engine());
  EXPECT_EQ(ui.labelText("PlayButton"), "JUGAR");
  // The first launch's notice about flashing light, in the panel, in Spanish; stored as told.
  EXPECT_EQ(h.engine().prefs().getInt("FlashNoticeShown", 0), 1);
  h.frames(2);
  const auto message = ui.labelText("PanelText");
  // The label text is optional, and the next line dereferences it.
  ASSERT_TRUE(message);
  // The notice names the control by its Spanish caption, the same words that ReduceFlashingToggle
  // shows, so a change to one wording needs the other changed too.
  EXPECT_NE(message->find("Reducir destellos"), std::string::npos) << *message;
}

}  // namespace
