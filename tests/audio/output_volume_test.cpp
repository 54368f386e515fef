/*
 * Drives OutputVolume frame by frame in a headless engine and checks how a measured level becomes
 * a smoothed scale, and how that scale reaches positions, scales, rotations, colours and bars.
 * Apart from the tests of the rounding helper and of the audio reading, the cases switch isEnabled
 * off and write newValue by hand, so expected numbers follow from plain arithmetic. A frame must
 * run after a change of input before the outputs are read, and the smoothing state carries over
 * from frame to frame. Expected values are therefore chained: one step starts where the last one
 * ended.
 */
#include "audio/output_volume.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

TEST(OutputVolume, NearestPowerOfTwo) {
  // Ties go up: 384 lies 128 from both 256 and 512 and gives 512, and 3 gives 4. Otherwise
  // distance decides, so 700 (188 above 512, 324 below 1024) falls while 800 rises. Zero and
  // negative input give 1, the smallest power returned.
  const std::pair<int, int> cases[] = {{256, 256}, {300, 256}, {1000, 1024}, {384, 512},
                                       {3, 4},     {1, 1},     {0, 1},       {-5, 1},
                                       {700, 512}, {800, 1024}};
  for (auto [n, expected] : cases) {
    EXPECT_EQ(OutputVolume::nearestPowerOfTwo(n), expected) << n;
  }
}

// A follower whose measurement is fed by hand (isEnabled false keeps newValue as set).
struct FollowerFixture : ::testing::Test {
  HeadlessEngine h;
  // Points to a component of the scene inside h, so it must not be used beyond h's lifetime.
  OutputVolume* ov = nullptr;
  void SetUp() override {
    // The component is configured between beginBuild and endBuild, so its output type and the
    // disabled measurement are in place before the first frame runs.
    h.scene().beginBuild();
    ov = &h.scene().createObject("analyzer").addComponent<OutputVolume>();
    ov->outputType = OutputVolume::OutputType::ObjectPosition;
    ov->isEnabled = false;
    h.scene().endBuild();
  }
  // Holds one measured value for a number of frames and returns newScale as it stood after each.
  // Nothing is reset at the start: a call continues from the scale the previous call left, which
  // the tests use to settle at a level first and then rise or fall from it.
  std::vector<float> follow(float value, int frames) {
    ov->newValue = value;
    std::vector<float> out;
    for (int i = 0; i < frames; ++i) {
      h.frames(1);
      out.push_back(ov->newScale);
    }
    return out;
  }
};

TEST_F(FollowerFixture, AttackAndDecayWithTheCreationDefaults) {
  const float r = 0.4f;
  auto up = follow(r, 3);
  // An attack factor of 0.75 closes three quarters of the remaining gap per frame. Towards 0.4
  // that gives 0.3, 0.375 and 0.39375, leaving 1/4, 1/16 and 1/64 of the gap.
  EXPECT_NEAR(up[0], 0.75f * r, 1e-6f);
  EXPECT_NEAR(up[1], 15.0f / 16.0f * r, 1e-6f);
  EXPECT_NEAR(up[2], 63.0f / 64.0f * r, 1e-6f);
  follow(r, 60);  // settle at L = r
  auto down = follow(0.0f, 10);
  // The decay factor 0.25 leaves three quarters of the level per frame. By now newScale is the
  // value after the tenth frame, so dividing it by 0.75^10 recovers the level the fall started
  // from; from 0.4 the first step gives 0.3.
  EXPECT_NEAR(down[0], 0.75f * ov->newScale / std::pow(0.75f, 10.0f), 1e-4f);
  EXPECT_NEAR(down[9], r * std::pow(0.75f, 10.0f), 1e-4f);  // about 0.056 L
  EXPECT_EQ(ov->outputValue(), ov->newScale);
}

TEST_F(FollowerFixture, DampFactorsOutsideZeroToOneAreClamped) {
  ov->attackDamp = 3.0f;
  // A factor of 3 acts as 1. Taken as it is, it would overshoot to 0.9 on the way from 0 to 0.3.
  EXPECT_FLOAT_EQ(follow(0.3f, 1)[0], 0.3f);  // follows at once
  ov->decayDamp = -1.0f;
  // A factor of -1 acts as 0, so the scale stays at 0.3 although the measurement is down at 0.1.
  EXPECT_FLOAT_EQ(follow(0.1f, 5)[4], 0.3f);  // never falls
  ov->decayDamp = 0.25f;
  ov->attackDamp = 0.0f;
  // With decay back at 0.25, a hundred frames bring 0.3 down to about 1e-13. That remainder is
  // kept in low as the value a zero attack factor has to hold.
  follow(0.0f, 100);
  const float low = ov->newScale;
  EXPECT_FLOAT_EQ(follow(0.5f, 5)[4], low);  // never rises
}

// The doubled mappings (scale, colour) are half-way at a level of 0.25 and full at 0.5; the
// position is not doubled. Damping 1 makes newScale the level itself.
TEST_F(FollowerFixture, DoubledMappingsAreHalfWayAtAQuarterAndFullAtAHalf) {
  ov->attackDamp = 1.0f;
  ov->decayDamp = 1.0f;
  auto& a = h.scene().createObject("a");
  ov->prfabs = {&a};
  ov->material = std::make_shared<engine::Material>();
  ov->MinColor = {0.0f, 0.2f, 0.0f, 1.0f};
  ov->MaxColor = {1.0f, 0.6f, 0.0f, 0.5f};
  const struct {
    float level;
    float scale;      // 1 .. 1.5
    float intensity;  // 1 .. 5
    float mix;        // MinColor .. MaxColor
  } cases[] = {{0.0f, 1.0f, 1.0f, 0.0f},
               {0.125f, 1.125f, 2.0f, 0.25f},
               {0.25f, 1.25f, 3.0f, 0.5f},
               {0.5f, 1.5f, 5.0f, 1.0f},
               {0.8f, 1.5f, 5.0f, 1.0f}};
  for (const auto& c : cases) {
    // One component serves three output types in turn. Each switch needs a frame of its own before
    // its result can be read, and with damping 1 the repeated level leaves newScale unchanged
    // between them.
    ov->outputType = OutputVolume::OutputType::ObjectScale;
    follow(c.level, 1);
    ASSERT_FLOAT_EQ(ov->newScale, c.level);
    EXPECT_FLOAT_EQ(a.transform().localScale().x, c.scale) << c.level;
    ov->outputType = OutputVolume::OutputType::ColorMaterial;
    follow(c.level, 1);
    // The intensity multiplies all four components, alpha included. At level 0.25 the mixed colour
    // is (0.5, 0.4, 0, 0.75), and times 3 it is (1.5, 1.2, 0, 2.25).
    const glm::vec4 expected = (ov->MinColor + (ov->MaxColor - ov->MinColor) * c.mix) * c.intensity;
    const glm::vec4 got = ov->material->color("_EmissionColor");
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(got[i], expected[i], 1e-5f) << c.level << " component " << i;
    }
    ov->outputType = OutputVolume::OutputType::ObjectPosition;
    follow(c.level, 1);
    // Neither doubled nor capped at a half: level 0.5 gives -45 and level 0.8 gives -72.
    EXPECT_FLOAT_EQ(ov->transform().localPosition().z, -90.0f * c.level) << c.level;
  }
}

TEST_F(FollowerFixture, OutputsOfTheOwnObjectAndTheMaterial) {
  follow(0.6f, 100);  // newScale ≈ 0.6: every doubled mapping is already full
  const float s = ov->newScale;
  EXPECT_NEAR(ov->transform().localPosition().z, -90.0f * s, 1e-3f);  // not doubled

  auto& a = h.scene().createObject("a");
  auto& b = h.scene().createObject("b");
  ov->outputType = OutputVolume::OutputType::ObjectScale;
  ov->prfabs = {&a, &b};
  // newValue still holds 0.6 from the call above, so a bare frame keeps the level and applies the
  // new output type. Twice 0.6 is capped at 1, which puts both listed objects at the top scale of
  // 1.5.
  h.frames(1);
  EXPECT_FLOAT_EQ(a.transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(b.transform().localScale().y, 1.5f);

  ov->outputType = OutputVolume::OutputType::ColorMaterial;
  ov->material = std::make_shared<engine::Material>();
  ov->MinColor = {0.0f, 0.0f, 0.0f, 1.0f};
  ov->MaxColor = {1.0f, 0.5f, 0.0f, 1.0f};
  h.frames(1);
  const glm::vec4 emission = ov->material->color("_EmissionColor");
  EXPECT_FLOAT_EQ(emission.r, 5.0f);  // full colour times the top intensity
  EXPECT_FLOAT_EQ(emission.g, 2.5f);
  // Has to be checked before mkMat is switched on, because that writes the glow colours to this
  // same material.
  EXPECT_FALSE(ov->material->hasColor("_MKGlowColor"));
  ov->mkMat = true;
  h.frames(1);
  EXPECT_EQ(ov->material->color("_MKGlowColor"), emission);
  EXPECT_EQ(ov->material->color("_MKGlowTexColor"), emission);

  ov->outputType = OutputVolume::OutputType::ObjectRotation;
  ov->LockedRotation = true;
  ov->valueMultiplier = {0.0f, 0.0f, 45.0f};
  h.frames(1);
  // The rotation is doubled but not capped: 2 * 0.6 * 45 gives 54 degrees, where a cap at 1 would
  // stop at 45.
  EXPECT_NEAR(ov->transform().localEulerAngles().z, 90.0f * ov->newScale, 1e-2f);
}

TEST(OutputVolumeSteady, ReduceFlashingHoldsTheGlowColourWhateverTheMusic) {
  HeadlessEngine h;
  h.engine().prefs().setInt("ReduceFlashing", 1);
  auto& ov = h.scene().createObject("analyzer").addComponent<OutputVolume>();
  ov.isEnabled = false;
  ov.outputType = OutputVolume::OutputType::ColorMaterial;
  ov.mkMat = true;
  ov.material = std::make_shared<engine::Material>();
  ov.MinColor = {0.0f, 0.0f, 0.0f, 1.0f};
  ov.MaxColor = {1.0f, 0.5f, 0.0f, 1.0f};
  std::vector<glm::vec4> seen;
  // These levels lie on both sides of 0.25, the level whose live colour would equal the held one,
  // so a follower that still listened to the music would show different colours.
  for (float level : {0.0f, 0.6f, 0.05f, 0.9f}) {
    ov.newValue = level;
    h.frames(3);
    seen.push_back(ov.material->color("_MKGlowColor"));
  }
  EXPECT_TRUE(ov.steadyGlow);
  for (const glm::vec4& c : seen) {
    EXPECT_EQ(c, seen[0]);
  }
  // Half way from MinColor to MaxColor makes red 0.5, and half way between the intensities 1 and 5
  // is 3, so red is held at 1.5.
  EXPECT_FLOAT_EQ(seen[0].r, 0.5f * 3.0f) << "half way in colour and in intensity";
}

// The switch is read every frame: flipped in the settings, the follower's own scale and the
// objects that read it hold at once, and follow the music again when it is switched off.
TEST(OutputVolumeSteady, TheSwitchTakesEffectOnTheNextFrameAndHoldsTheScale) {
  HeadlessEngine h;
  auto& ov = h.scene().createObject("analyzer").addComponent<OutputVolume>();
  auto& scaled = h.scene().createObject("scaled");
  ov.isEnabled = false;
  // Damping 1 removes the lag, so a step's scale depends on its own flag and level and not on the
  // steps before it.
  ov.attackDamp = 1.0f;
  ov.decayDamp = 1.0f;
  ov.outputType = OutputVolume::OutputType::ObjectScale;
  ov.prfabs = {&scaled};
  ov.outputScaleMin = 1.0f;
  ov.outputScaleMax = 3.0f;
  const struct {
    int flag;
    float level;
    float scale;
  } steps[] = {{0, 0.0f, 1.0f}, {0, 0.5f, 3.0f},  {1, 0.5f, 2.0f}, {1, 0.0f, 2.0f},
               {1, 0.3f, 2.0f}, {0, 0.25f, 2.0f}, {0, 0.0f, 1.0f}};
  for (const auto& s : steps) {
    h.engine().prefs().setInt("ReduceFlashing", s.flag);
    ov.newValue = s.level;
    h.frames(1);
    EXPECT_EQ(ov.steadyGlow, s.flag == 1) << s.level;
    EXPECT_FLOAT_EQ(scaled.transform().localScale().x, s.scale) << s.flag << " " << s.level;
  }
}

// A broken measurement, a broken smoothing state or a NaN factor never gives a non-finite
// newScale, and the follower recovers as soon as the measurement is good again.
TEST_F(FollowerFixture, NonFiniteInputsNeverReachNewScale) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::function<void(OutputVolume&)> spoil;
  } cases[] = {
      {"measured nan", [&](OutputVolume& o) { o.newValue = nan; }},
      {"measured +inf", [&](OutputVolume& o) { o.newValue = inf; }},
      {"measured -inf", [&](OutputVolume& o) { o.newValue = -inf; }},
      {"smoothed state nan", [&](OutputVolume& o) { o.oldScale = nan; }},
      {"smoothed state +inf", [&](OutputVolume& o) { o.oldScale = inf; }},
      {"attack factor nan", [&](OutputVolume& o) { o.attackDamp = nan; }},
      {"decay factor nan", [&](OutputVolume& o) { o.decayDamp = nan; }},
      {"huge opposite values",
       [&](OutputVolume& o) {
         // Both values are finite, but their difference of 6e38 is beyond the float range of about
         // 3.4e38 and would become infinite in a plain subtraction.
         o.oldScale = -3e38f;
         o.newValue = 3e38f;
       }},
  };
  for (const auto& c : cases) {
    ov->attackDamp = 0.75f;
    ov->decayDamp = 0.25f;
    follow(0.2f, 30);
    // Spoils the settled follower directly and then runs bare frames, since follow() would
    // overwrite a spoilt newValue. A bad measurement or factor therefore stays in place for the
    // five frames.
    c.spoil(*ov);
    for (int i = 0; i < 5; ++i) {
      h.frames(1);
      ASSERT_TRUE(std::isfinite(ov->newScale)) << c.name << " frame " << i;
      ASSERT_TRUE(std::isfinite(ov->outputValue())) << c.name;
    }
    // Two of the cases leave NaN in a factor, so both factors are restored before recovery is
    // measured.
    ov->attackDamp = 0.75f;
    ov->decayDamp = 0.25f;
    // Decay keeps three quarters per frame, and 0.75^400 is about 1e-50, which takes 3e38 far
    // below the tolerance. A hundred frames would still leave an enormous value.
    const auto after = follow(0.3f, 400);  // long enough to decay from 3e38 too
    EXPECT_NEAR(after.back(), 0.3f, 1e-3f) << c.name;
  }
}

TEST(OutputVolumeBar, ScalesTheBarAndColoursIt) {
  HeadlessEngine h;
  // The template builds a root with a child that carries the renderer, so the bar's material has
  // to be found below the root.
  engine::Template barTemplate{"bar", [](engine::Scene& s) -> engine::GameObject& {
                                 auto& root = s.createObject("bar");
                                 auto& body = s.createObject("body", &root.transform());
                                 body.addComponent<engine::MeshRenderer>().setSharedMaterial(
                                     std::make_shared<engine::Material>());
                                 return root;
                               }};
  h.scene().beginBuild();
  auto& ov = h.scene().createObject("analyzer").addComponent<OutputVolume>();
  ov.isEnabled = false;
  ov.prefab = barTemplate;
  ov.useColorGradient = true;
  ov.colorCurve = [](float x) { return 2.0f * x; };
  h.scene().endBuild();
  // The bar and its material are looked at after the build has ended and one frame has run; the
  // level is still 0 then.
  h.frames(1);
  ASSERT_NE(ov.bar, nullptr);
  ASSERT_NE(ov.mat, nullptr);
  EXPECT_EQ(ov.mat->color("_Color1"), ov.MinColor);
  EXPECT_EQ(ov.mat->color("_Color2"), ov.MaxColor);
  ov.newValue = 0.2f;
  h.frames(1);
  EXPECT_FLOAT_EQ(ov.barT->localScale().y, ov.newScale);
  // With the default attack, 0.2 gives newScale 0.15, and the curve doubles it to 0.3.
  EXPECT_FLOAT_EQ(ov.mat->getFloat("_Val"), 2.0f * ov.newScale);  // damp 1: the raw curve value
  ov.colorAttackDamp = 0.5f;
  // Taken before the frame, because the expected value starts from the previous colour value. The
  // scale moves on to 0.1875 and the curve to 0.375, so half way from 0.3 is 0.3375.
  const float before = ov.oldColorVal;
  h.frames(1);
  EXPECT_FLOAT_EQ(ov.mat->getFloat("_Val"), before + (2.0f * ov.newScale - before) * 0.5f);
}

// A colour factor of exactly 1 means no smoothing in that direction: the raw curve value; any
// other factor moves part of the way.
TEST(OutputVolumeBar, AColourFactorOfExactlyOneTakesTheRawCurveValue) {
  const struct {
    float attack;
    float decay;
    float up;    // colour value after the rise from 0 to the curve value 0.8
    float down;  // after the fall from there to the curve value 0.2
  } cases[] = {{1.0f, 1.0f, 0.8f, 0.2f},
               {0.5f, 1.0f, 0.4f, 0.2f},
               {1.0f, 0.5f, 0.8f, 0.5f},
               {0.999f, 0.999f, 0.7992f, 0.2006f}};
  for (const auto& c : cases) {
    // A new engine for each case lets the colour value start from 0 again.
    HeadlessEngine h;
    h.scene().beginBuild();
    auto& ov = h.scene().createObject("analyzer").addComponent<OutputVolume>();
    ov.isEnabled = false;
    ov.attackDamp = 1.0f;
    ov.decayDamp = 1.0f;
    ov.prefab = engine::Template{"bar", [](engine::Scene& s) -> engine::GameObject& {
                                   auto& root = s.createObject("bar");
                                   s.createObject("body", &root.transform())
                                       .addComponent<engine::MeshRenderer>()
                                       .setSharedMaterial(std::make_shared<engine::Material>());
                                   return root;
                                 }};
    ov.useColorGradient = true;
    ov.colorCurve = [](float x) { return 2.0f * x; };
    ov.colorAttackDamp = c.attack;
    ov.colorDecayDamp = c.decay;
    h.scene().endBuild();
    // Runs once at level 0, so that the rise below is a single step from the curve value 0.
    h.frames(1);
    ASSERT_NE(ov.mat, nullptr);
    ov.newValue = 0.4f;
    h.frames(1);
    EXPECT_NEAR(ov.mat->getFloat("_Val"), c.up, 1e-5f) << c.attack;
    ov.newValue = 0.1f;
    h.frames(1);
    EXPECT_NEAR(ov.mat->getFloat("_Val"), c.down, 1e-5f) << c.decay;
  }
}

TEST(OutputVolumeBar, ABarWithoutRendererOrImageWarnsAndStillScales) {
  HeadlessEngine h;
  engine::Template plain{"plain", [](engine::Scene& s) -> engine::GameObject& {
                           auto& root = s.createObject("bar");
                           // The child has neither a renderer nor an image, so colouring is asked
                           // for but has nothing to act on.
                           s.createObject("empty", &root.transform());
                           return root;
                         }};
  h.scene().beginBuild();
  auto& ov = h.scene().createObject("analyzer").addComponent<OutputVolume>();
  ov.isEnabled = false;
  ov.prefab = plain;
  ov.useColorGradient = true;
  h.scene().endBuild();
  h.frames(1);
  EXPECT_FALSE(ov.materialColourCanBeUsed);
  EXPECT_TRUE(h.logContains("The Bar Prefab you're using doesn't have a Renderer or Image"));
  ov.newValue = 0.3f;
  h.frames(1);
  ASSERT_FLOAT_EQ(ov.newScale, 0.225f);  // three quarters of the way up
  // Only the height follows the level; width and depth stay at 1.
  EXPECT_EQ(ov.barT->localScale(), glm::vec3(1.0f, ov.newScale, 1.0f));  // not doubled
}

TEST(OutputVolumeMeasure, ReadsItsSourceOnlyOrTheWholeMix) {
  HeadlessEngine h;
  engine::HeadlessAudioBackend::install(h.engine());
  // Constant-amplitude clips: the RMS of any block is the amplitude.
  auto dc = [](float a) {
    return engine::AudioClip::fromPcm("dc", 2, 44100, std::vector<float>(44100 * 4, a));
  };
  h.scene().beginBuild();
  auto& music = h.scene().createObject("music").addComponent<engine::AudioSource>();
  music.setClip(dc(0.25f));
  music.playOnAwake = true;
  auto& boom = h.scene().createObject("boom").addComponent<engine::AudioSource>();
  boom.setClip(dc(0.5f));
  boom.playOnAwake = true;
  // isEnabled is left alone here, so newValue comes from the played audio and not from the test.
  auto& ov = h.scene().createObject("follower").addComponent<OutputVolume>();
  ov.audioSource = &music;
  ov.outputType = OutputVolume::OutputType::ObjectPosition;
  auto& mix = h.scene().createObject("mix").addComponent<OutputVolume>();
  mix.sourceType = OutputVolume::SourceType::AudioListener;
  mix.outputType = OutputVolume::OutputType::ObjectPosition;
  h.scene().endBuild();
  h.frames(30);
  EXPECT_NEAR(ov.newValue, 0.25f, 1e-4f);  // the loud second source is not in this read
  // The mix adds the two constant signals: 0.25 + 0.5 = 0.75.
  EXPECT_NEAR(mix.newValue, 0.75f, 1e-3f);
  music.pause();
  h.frames(30);
  EXPECT_EQ(ov.newValue, 0.0f);
  // The reading drops to exactly 0, while the smoothed scale only decays towards it: 0.25 *
  // 0.75^30 is about 0.00004, hence a bound and not equality.
  EXPECT_LT(ov.newScale, 0.01f);
}

}  // namespace
