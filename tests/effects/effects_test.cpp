/*
 * Checks three components through a headless engine: two camera image effects and one that turns
 * an object on a mouse drag. The effect tests run an engine frame where a time step matters, then
 * render the camera against recording targets and inspect the blits and material values that were
 * recorded. Since the recorder keeps blits across renders, the counts and the last entry both
 * depend on how often a test has rendered. The rotation test needs no camera and calls the drag
 * handler directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/acid_trip.h"
#include "effects/bw_post.h"
#include "effects/rotate_obejctinput.h"
#include "engine/render/camera.h"
#include "engine/render/recording_render_targets.h"
#include "engine/transform.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

class CameraEffects : public ::testing::Test {
 protected:
  // Creates the camera on first use and hands back the same one afterwards, so an effect added
  // through camera().gameObject() sits on the camera that render() draws.
  engine::Camera& camera() {
    if (camera_ == nullptr) {
      camera_ = &h.scene().createObject("cam").addComponent<engine::Camera>();
    }
    return *camera_;
  }
  void render() {
    engine::renderCameraFrame(camera(), targets,
                              [this](const engine::RenderTexture& t) { drawnInto.push_back(t); });
  }
  HeadlessEngine h;
  engine::RecordingRenderTargets targets{640, 360};
  std::vector<engine::RenderTexture> drawnInto;
  engine::Camera* camera_ = nullptr;
};

TEST_F(CameraEffects, AcidTripSendsItsSettingsAndTheSecondDistortionWins) {
  auto& trip = camera().gameObject().addComponent<AcidTrip>();
  trip.Wavelength = 2.5f;
  trip.DistortionStrength = 0.6f;
  trip.Sparkling = true;
  trip.SaturationBase = 1.2f;
  trip.SaturationSpeed = 3.0f;
  trip.SaturationAmplitude = 0.1f;
  // The step length matters: the single render after this 0.05 s frame must send a timer of 0.05.
  h.frames(1, 0.05f);
  render();
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  const engine::Material& m = blits[0]->material;
  EXPECT_EQ(blits[0]->shader, "AcidTrip/AcidTrip");
  EXPECT_TRUE(blits[0]->destination.isScreen());
  struct Expect {
    const char* property;
    float value;
  };
  // The test leaves speed and amplitude alone, so 1 and 70 are the component's own values. Note
  // the crossed naming: "distortion" carries DistortionStrength (0.6), while "strength" carries
  // Wavelength (2.5).
  const Expect floats[] = {{"timer", 0.05f},  {"speed", 1.0f},   {"distortion", 0.6f},
                           {"amplitude", 70}, {"satbase", 1.2f}, {"satSpeed", 3.0f},
                           {"satAmp", 0.1f},  {"strength", 2.5f}};
  for (const Expect& e : floats) {
    EXPECT_FLOAT_EQ(m.getFloat(e.property, -1.0f), e.value) << e.property;
  }
  EXPECT_EQ(m.getInt("sparkling", -1), 1);
}

TEST_F(CameraEffects, AcidTripIsGentleForPlayersWhoAskedForLessFlashing) {
  // Stored before the effect is added, because gentle is expected to be set before any frame has
  // run.
  h.engine().prefs().setInt("ReduceFlashing", 1);
  auto& trip = camera().gameObject().addComponent<AcidTrip>();
  trip.DistortionStrength = 0.6f;
  trip.SaturationAmplitude = 0.4f;
  trip.Sparkling = true;
  EXPECT_TRUE(trip.gentle);
  h.frames(1, 0.05f);
  render();
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  const engine::Material& m = blits[0]->material;
  EXPECT_LT(m.getFloat("distortion", -1.0f), 0.6f * 0.5f);
  // This lower bound also rejects the -1 fallback of a property that was not sent, which would
  // pass the check above.
  EXPECT_GT(m.getFloat("distortion", -1.0f), 0.0f) << "still a trip, only softer";
  EXPECT_LT(m.getFloat("satAmp", -1.0f), 0.4f * 0.5f);
  EXPECT_LT(m.getFloat("speed", -1.0f), 1.0f);
  EXPECT_EQ(m.getInt("sparkling", -1), 0);
}

TEST_F(CameraEffects, AcidTripTimerResumesWhereItStoppedAfterADisable) {
  auto& trip = camera().gameObject().addComponent<AcidTrip>();
  h.frames(1, 0.1f);
  render();
  // The timer grows per render by the length of the current frame, so two renders after one 0.1 s
  // frame give 0.2. The disabled stretch adds nothing, and the last 0.05 s frame brings it to
  // 0.25.
  render();
  trip.setEnabled(false);
  h.frames(3, 0.1f);
  render();  // disabled: no image step, the timer stands still
  trip.setEnabled(true);
  h.frames(1, 0.05f);
  render();
  EXPECT_NEAR(trip.timer, 0.25f, 1e-5f);
  EXPECT_NEAR(targets.blits().back()->material.getFloat("timer"), 0.25f, 1e-5f);
}

TEST_F(CameraEffects, AcidTripSwitchesItselfOffWhereItsShaderDoesNotRun) {
  auto& trip = camera().gameObject().addComponent<AcidTrip>();
  targets.unsupported.insert("AcidTrip/AcidTrip");
  render();
  const auto blits = targets.blits();
  ASSERT_EQ(blits.size(), 1u);
  // The frame must still reach the screen when the effect cannot run, hence one blit without a
  // shader.
  EXPECT_TRUE(blits[0]->shader.empty());  // a plain copy
  EXPECT_FALSE(trip.enabled());
  EXPECT_TRUE(h.logContains("AcidTrip"));
  render();  // switched off: the camera draws straight to the screen
  EXPECT_EQ(targets.blits().size(), 1u);
  EXPECT_TRUE(drawnInto.back().isScreen());
}

TEST_F(CameraEffects, BWpostDrawsThroughItsTargetAndBlendsOnlyWithAnIntensity) {
  struct Case {
    float intensity;
    const char* shader;  // of the blit onto the screen; "" = a plain copy
  };
  const Case cases[] = {{0.0f, ""}, {0.7f, "Hidden/BWDiffuse"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.intensity);
    // A fresh engine and recorder per case keep the blit count at one and the live list free of
    // the other case's targets.
    HeadlessEngine local;
    engine::RecordingRenderTargets rt{640, 360};
    auto& cam = local.scene().createObject("cam").addComponent<engine::Camera>();
    auto& bw = cam.gameObject().addComponent<BWpost>();
    bw.intensity = c.intensity;
    engine::RenderTexture drawn;
    engine::renderCameraFrame(cam, rt, [&](const engine::RenderTexture& t) { drawn = t; });
    EXPECT_EQ(drawn, bw.myRenderTexture);  // the camera drew into the filter's target
    EXPECT_FALSE(drawn.isScreen());
    EXPECT_EQ(drawn.width, 640);
    const auto blits = rt.blits();
    ASSERT_EQ(blits.size(), 1u);
    EXPECT_EQ(blits[0]->source, bw.myRenderTexture);
    EXPECT_TRUE(blits[0]->destination.isScreen());
    EXPECT_EQ(blits[0]->shader, c.shader);
    if (c.intensity != 0.0f) {
      EXPECT_FLOAT_EQ(blits[0]->material.getFloat("_bwBlend"), c.intensity);
    }
    // After the frame the camera must point at the screen again and the temporary target must be
    // released; otherwise each frame would leave one behind.
    EXPECT_TRUE(cam.targetTexture.isScreen());
    EXPECT_TRUE(rt.live().empty());
  }
}

TEST(RotateObejctinput, TurnsAboutTheWorldUpOnlyWhileEnabled) {
  HeadlessEngine h;
  engine::GameObject& ship = h.scene().createObject("ship");
  // The tilt about X separates the object's own up axis from the world's, so a turn about the
  // wrong one gives a different rotation.
  ship.transform().setLocalRotation(engine::angleAxis(30.0f, {1, 0, 0}));
  auto& rot = ship.addComponent<RotateObejctinput>();
  const glm::quat before = ship.transform().rotation();
  h.engine().input().setAxis("Mouse X", 2.0f);
  rot.onMouseDrag();
  EXPECT_TRUE(engine::rotationsEqual(ship.transform().rotation(), before));  // garage closed
  rot.enable = true;
  rot.onMouseDrag();
  const float degrees = -(2.0f * 80.0f * 3.14159265f / 180.0f);  // about -2.79
  // Multiplying from the left applies the turn in world space; before * turn would rotate about
  // the tilted axis.
  const glm::quat expected = engine::angleAxis(degrees, {0, 1, 0}) * before;
  EXPECT_TRUE(engine::rotationsEqual(ship.transform().rotation(), expected));
  EXPECT_FALSE(engine::rotationsEqual(ship.transform().rotation(), before));
}

}  // namespace
