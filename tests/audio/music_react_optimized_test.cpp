/*
 * Runs MusicReactOptimized through whole headless frames and checks what each output type writes
 * to transforms, a material or a sprite. The level starts in OutputVolume::newScale, set by hand,
 * and is doubled by the component before use, so 0.5 is already a full level. Start-up happens
 * inside the first frame, so whatever a test configures before that frame is what start-up sees.
 * Public fields changed later take effect on the next frame, which lets one test walk through
 * several output types on the same object.
 */
#include "audio/music_react_optimized.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "audio/output_volume.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/transform.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;
using Out = MusicReactOptimized::OutputType;

// A tagged follower whose level is set by hand (its own update is off) and one reactive object.
struct ReactFixture : ::testing::Test {
  HeadlessEngine h;
  // These pointers are null until SetUp fills them with components created in the scene; the
  // fixture does not delete them.
  OutputVolume* follower = nullptr;
  MusicReactOptimized* react = nullptr;
  engine::MeshRenderer* sprite = nullptr;

  void SetUp() override {
    h.scene().beginBuild();
    auto& analyzer = h.scene().createObject("AudioAnalizer");
    analyzer.setTag("AudioAnalizer");
    follower = &analyzer.addComponent<OutputVolume>();
    follower->setEnabled(false);
    auto& decor = h.scene().createObject("Decor");
    react = &decor.addComponent<MusicReactOptimized>();
    sprite = &h.scene().createObject("Sprite").addComponent<engine::MeshRenderer>();
    react->ObjetoThreshold = sprite;
    h.scene().endBuild();
  }
  // One frame at this smoothed level.
  void at(float newScale) {
    // The level has to be written before the frame runs, because the component reads it during
    // that frame. It then stays in place for later frames, as the disabled follower does not
    // recompute it.
    follower->newScale = newScale;
    h.frames(1);
  }
  engine::Transform& own() { return react->transform(); }
};

TEST_F(ReactFixture, CreationValues) {
  // This instance belongs to no scene, so no start-up has run and OutputVolume is still null.
  MusicReactOptimized fresh;
  EXPECT_EQ(fresh.outputType, Out::ObjectRotation);
  EXPECT_EQ(fresh.OutputVolume, nullptr);
  EXPECT_FALSE(fresh.LockedRotation);
  EXPECT_TRUE(fresh.mkMat);
  EXPECT_EQ(fresh.MinColor, glm::vec4(0.0f));
  EXPECT_EQ(fresh.MaxColor, glm::vec4(0.0f));
  EXPECT_EQ(fresh.valueMultiplier, glm::vec3(90.0f, 0.0f, 0.0f));
  EXPECT_EQ(fresh.outputScaleMin, 0.0f);
  EXPECT_EQ(fresh.outputScaleMax, 0.0f);
  EXPECT_EQ(fresh.RotationSpeed, 0.0f);
  EXPECT_EQ(fresh.colorIntesityMin, 0.0f);
  EXPECT_EQ(fresh.colorIntesityMax, 0.0f);
  EXPECT_FLOAT_EQ(fresh.valA, 0.8f);
  EXPECT_FLOAT_EQ(fresh.valD, 0.5f);
  EXPECT_FALSE(fresh.activo);
  // The position in this list is the expected numeric value, so ObjectRotation must be 0 and
  // ThresholdActivate 6; renumbering one of them fails here.
  const int values[] = {
      static_cast<int>(Out::ObjectRotation),    static_cast<int>(Out::ObjectScale),
      static_cast<int>(Out::ObjectScaleNormal), static_cast<int>(Out::ColorMaterial),
      static_cast<int>(Out::PrefabBar),         static_cast<int>(Out::ObjectPosition),
      static_cast<int>(Out::ThresholdActivate)};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(values[i], i);
  }
}

TEST_F(ReactFixture, FindsTheTaggedFollowerAtStartUp) {
  at(0.0f);
  EXPECT_EQ(react->OutputVolume, follower);
}

// The sprite starts hidden; v = 2 · newScale switches it on strictly above valA and off strictly
// below valD, and anything in between (the bounds included) leaves it as it is.
TEST_F(ReactFixture, ThresholdSwitchesWithHysteresis) {
  react->outputType = Out::ThresholdActivate;
  at(0.0f);
  EXPECT_FALSE(sprite->enabled());
  const struct {
    float v;
    bool shown;
  } steps[] = {{0.5f, false}, {0.8f, false},  {0.85f, true}, {0.8f, true},  {0.6f, true},
               {0.5f, true},  {0.45f, false}, {0.6f, false}, {0.8f, false}, {0.81f, true}};
  // The order matters, as each step starts from the state the previous one left. 0.6 comes up
  // twice: after 0.85 has switched the sprite on it stays on, and after 0.45 has switched it off
  // it stays off.
  for (const auto& s : steps) {
    // The component doubles the level, so v 0.85 is sent as 0.425. Halving and doubling a float
    // lose nothing here, which matters for the steps placed right on the bounds 0.8 and 0.5.
    at(s.v / 2.0f);
    EXPECT_EQ(sprite->enabled(), s.shown) << "v " << s.v;
    EXPECT_EQ(react->activo, s.shown) << "v " << s.v;
  }
}

TEST_F(ReactFixture, ThresholdSpriteIsHiddenAtStartUpEvenWhenShownInTheScene) {
  react->outputType = Out::ThresholdActivate;
  // This comes after SetUp but before the first frame, so start-up inside at() has the last word
  // on the sprite.
  sprite->setEnabled(true);
  at(0.3f);  // v 0.6: between the bounds, so it stays as start-up left it
  EXPECT_FALSE(sprite->enabled());
}

// Scale and colour clamp the doubled level, so newScale 0.5 is already the full value.
TEST_F(ReactFixture, ScaleAndColourSaturateAtHalfALevel) {
  auto& a = h.scene().createObject("a");
  auto& b = h.scene().createObject("b");
  react->prfabs = {&a, &b};
  react->outputScaleMin = 1.0f;
  react->outputScaleMax = 3.0f;
  react->material = std::make_shared<engine::Material>();
  react->MinColor = {0.0f, 0.2f, 0.4f, 1.0f};
  react->MaxColor = {1.0f, 0.6f, 0.0f, 0.5f};
  react->colorIntesityMin = 1.0f;
  react->colorIntesityMax = 2.0f;
  const struct {
    float level;
    float scale;
    float mix;  // of MinColor .. MaxColor and of the intensity
  } cases[] = {{0.0f, 1.0f, 0.0f}, {0.125f, 1.5f, 0.25f}, {0.25f, 2.0f, 0.5f},
               {0.5f, 3.0f, 1.0f}, {0.9f, 3.0f, 1.0f},    {-0.2f, 1.0f, 0.0f}};
  // Level 0.125 doubles to 0.25 and gives scale 1 + 0.25 · (3 - 1) = 1.5. Level 0.9 doubles to
  // 1.8, clamps to 1 and gives 3, while -0.2 clamps to 0 and gives 1.
  for (const auto& c : cases) {
    react->outputType = Out::ObjectScale;
    at(c.level);
    EXPECT_EQ(a.transform().localScale(), glm::vec3(c.scale)) << c.level;
    EXPECT_EQ(b.transform().localScale(), glm::vec3(c.scale)) << c.level;
    EXPECT_EQ(own().localScale(), glm::vec3(1.0f)) << "ObjectScale leaves its own object alone";

    react->outputType = Out::ObjectScaleNormal;
    // 7 lies outside the 1 to 3 range, so a stray write to the listed object would show.
    a.transform().setLocalScale(glm::vec3(7.0f));
    at(c.level);
    EXPECT_EQ(own().localScale(), glm::vec3(c.scale)) << c.level;
    EXPECT_EQ(a.transform().localScale(), glm::vec3(7.0f));
    // The next case expects ObjectScale to leave this scale at 1, so the value just written must
    // be undone.
    own().setLocalScale(glm::vec3(1.0f));

    react->outputType = Out::ColorMaterial;
    for (bool mk : {true, false}) {
      react->mkMat = mk;
      // A new material for each round keeps colours written under one mkMat value from upsetting
      // the hasColor checks of the other.
      react->material = std::make_shared<engine::Material>();
      at(c.level);
      // The intensity runs from 1 to 2 with the same mix as the colour. For mix 0.25, k is 1.25
      // and red is 0.25 · 1.25 = 0.3125. Alpha is multiplied too, 0.875 · 1.25 = 1.09375, so it
      // can exceed 1.
      const float k = 1.0f + c.mix;
      const glm::vec4 expected =
          (react->MinColor + (react->MaxColor - react->MinColor) * c.mix) * k;
      const char* written = mk ? "_MKGlowColor" : "_EmissionColor";
      const glm::vec4 got = react->material->color(written);
      for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i], expected[i], 1e-5f) << c.level << " " << written << " " << i;
      }
      if (mk) {
        EXPECT_EQ(react->material->color("_MKGlowTexColor"), got);
        EXPECT_FALSE(react->material->hasColor("_EmissionColor"));
      } else {
        EXPECT_FALSE(react->material->hasColor("_MKGlowColor"));
      }
    }
  }
}

// Reduced flashing: the follower's steady glow holds the colour at mid level whatever the music.
TEST_F(ReactFixture, ASteadyFollowerHoldsTheColourAtMidLevel) {
  react->outputType = Out::ColorMaterial;
  react->MinColor = {0.0f, 0.0f, 0.0f, 1.0f};
  react->MaxColor = {1.0f, 0.5f, 0.0f, 1.0f};
  react->colorIntesityMin = 1.0f;
  react->colorIntesityMax = 3.0f;
  react->material = std::make_shared<engine::Material>();
  follower->steadyGlow = true;
  // The half-way blend is (0.5, 0.25, 0, 1) and the intensity half-way from 1 to 3 is 2, so mid is
  // (1, 0.5, 0, 2). These values are exact in floating point, which is why the comparison below
  // needs no tolerance.
  const glm::vec4 mid = (react->MinColor + (react->MaxColor - react->MinColor) * 0.5f) * 2.0f;
  for (float level : {0.0f, 0.1f, 0.5f, 1.0f}) {
    at(level);
    EXPECT_EQ(react->material->color("_MKGlowColor"), mid) << level;
  }
}

// Reduced flashing holds everything that lights, swells or switches with the music as at a
// middle level (a doubled level of 0.5), whatever the music does; turns go on.
TEST_F(ReactFixture, ASteadyFollowerHoldsScalesAndSwitchesButNotTurns) {
  engine::GameObject& scaled = h.scene().createObject("Scaled");
  react->prfabs = {&scaled};
  react->outputScaleMin = 1.0f;
  react->outputScaleMax = 2.0f;
  // Both bounds sit below the held 0.5, so the sprite must switch on; with the default valA of 0.8
  // it would stay dark.
  react->valA = 0.3f;
  react->valD = 0.2f;
  const struct {
    Out type;
    const char* what;
  } cases[] = {{Out::ObjectScale, "the listed objects' scale"},
               {Out::ObjectScaleNormal, "its own scale"},
               {Out::ThresholdActivate, "the sprite"}};
  for (const auto& c : cases) {
    react->outputType = c.type;
    follower->steadyGlow = false;
    // A silent frame without the steady glow puts the scale back to 1, so the 1.5 expected next, 1
    // + 0.5 · (2 - 1), has to come from the held level.
    at(0.0f);
    follower->steadyGlow = true;
    for (float level : {0.0f, 0.6f, 0.01f, 1.0f, 0.05f, 0.4f}) {
      // Without the hold these levels would fall on both sides of the bounds, 0.6 doubling to 1.2
      // and 0.01 to 0.02, and the sprite would keep switching.
      at(level);
      if (c.type == Out::ObjectScale) {
        EXPECT_FLOAT_EQ(scaled.transform().localScale().x, 1.5f) << c.what << " " << level;
      } else if (c.type == Out::ObjectScaleNormal) {
        EXPECT_FLOAT_EQ(own().localScale().x, 1.5f) << c.what << " " << level;
      } else {
        EXPECT_TRUE(react->activo) << level << ": 0.5 is above valA";
        EXPECT_TRUE(sprite->enabled()) << level;
      }
    }
  }
  // A lamp whose bound is above the middle level stays dark, however loud the music.
  react->outputType = Out::ThresholdActivate;
  // activo is still true from the last case, so valD must rise above 0.5 as well. The held 0.5 is
  // then below 0.6 and switches the sprite off; with valD left at 0.2 it would fall between the
  // bounds and the sprite would stay on.
  react->valA = 0.8f;
  react->valD = 0.6f;
  for (float level : {1.0f, 0.9f, 0.0f}) {
    at(level);
    EXPECT_FALSE(react->activo) << level;
  }
  // Turning is motion, not light: it still follows the music.
  react->outputType = Out::ObjectRotation;
  react->valueMultiplier = {0.0f, 0.0f, 1.0f};
  react->RotationSpeed = 60.0f;
  at(0.5f);
  // Reading the angle after one turning frame means the check below measures a single frame's
  // step. With v at 1 that step is 60 · Δt degrees, twice what a held 0.5 would give.
  const float before = own().localEulerAngles().z;
  at(0.5f);
  EXPECT_GT(std::abs(own().localEulerAngles().z - before), 0.5f);
}

// Position and locked angles multiply the doubled level directly: no saturation.
TEST_F(ReactFixture, PositionAndLockedAnglesKeepGrowing) {
  react->valueMultiplier = {0.0f, 10.0f, 0.0f};
  for (float level : {0.25f, 0.5f, 1.0f, 2.0f}) {
    react->outputType = Out::ObjectPosition;
    at(level);
    // The position is assigned, not added up, so earlier passes leave no trace. Level 2 doubles to
    // 4 and gives y 40, where a clamped level would stop at 20.
    EXPECT_FLOAT_EQ(own().localPosition().y, 20.0f * level) << level;
    react->outputType = Out::ObjectRotation;
    react->LockedRotation = true;
    // The largest angle is 4 · 20 = 80 degrees, small enough to read back from the rotation as the
    // same Euler angle.
    react->valueMultiplier = {0.0f, 0.0f, 20.0f};
    at(level);
    EXPECT_NEAR(own().localEulerAngles().z, 40.0f * level, 1e-3f) << level;
    // The next ObjectPosition pass needs the multiplier on y again, or it would move the object
    // along z.
    react->valueMultiplier = {0.0f, 10.0f, 0.0f};
  }
}

// Unlocked, the object spins about the direction of valueMultiplier by
// v · Δt · RotationSpeed degrees a frame, accumulating.
TEST_F(ReactFixture, SpinAccumulatesAboutTheMultipliersDirection) {
  react->valueMultiplier = {0.0f, 0.0f, 5.0f};  // only the direction counts
  react->RotationSpeed = 30.0f;
  at(0.25f);  // start-up frame
  const float before = own().localEulerAngles().z;
  for (int i = 0; i < 6; ++i) {
    follower->newScale = 0.25f;
    // Six frames of 1/12 s make up the half second, each adding 0.5 · 1/12 · 30 = 1.25 degrees.
    h.frames(1, 0.5f / 6.0f);
  }
  // v 0.5 · 0.5 s · 30 = 7.5 degrees about +z
  EXPECT_NEAR(own().localEulerAngles().z - before, 7.5f, 1e-3f);
  EXPECT_NEAR(own().localEulerAngles().x, 0.0f, 1e-4f);
}

TEST_F(ReactFixture, PrefabBarLeavesEverythingUntouched) {
  react->outputType = Out::PrefabBar;
  // The settings here would leave a mark under other output types, such as a scale of 2 or a
  // shifted position, so unchanged values show that this type writes nothing.
  react->valueMultiplier = {1.0f, 2.0f, 3.0f};
  react->outputScaleMin = 2.0f;
  react->outputScaleMax = 2.0f;
  auto& a = h.scene().createObject("a");
  react->prfabs = {&a};
  react->material = std::make_shared<engine::Material>();
  react->RotationSpeed = 100.0f;
  for (float level : {0.1f, 0.45f, 0.9f}) {
    at(level);
  }
  EXPECT_EQ(own().localPosition(), glm::vec3(0.0f));
  EXPECT_EQ(own().localScale(), glm::vec3(1.0f));
  EXPECT_TRUE(engine::rotationsEqual(own().localRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(a.transform().localScale(), glm::vec3(1.0f));
  EXPECT_TRUE(react->material->colors().empty());
  // Start-up hides the sprite under ThresholdActivate but must not do so under this type.
  EXPECT_TRUE(sprite->enabled());
}

// A broken level counts as silence: nothing non-finite reaches a transform or a material.
TEST_F(ReactFixture, NonFiniteLevelsReadAsSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  react->valueMultiplier = {3.0f, 0.0f, 0.0f};
  react->outputScaleMin = 1.0f;
  react->outputScaleMax = 2.0f;
  react->material = std::make_shared<engine::Material>();
  react->MaxColor = glm::vec4(1.0f);
  react->colorIntesityMin = 1.0f;
  react->colorIntesityMax = 1.0f;
  react->RotationSpeed = 10.0f;
  for (float bad : {nan, inf, -inf}) {
    for (Out type :
         {Out::ObjectRotation, Out::ObjectScaleNormal, Out::ColorMaterial, Out::ObjectPosition}) {
      react->outputType = type;
      react->LockedRotation = false;
      // Both rotation paths get the bad level. The unlocked one builds on the previous rotation,
      // so a single non-finite step would spoil every later frame.
      at(bad);
      react->LockedRotation = true;
      at(bad);
      const glm::vec3 p = own().localPosition();
      const glm::vec3 s = own().localScale();
      const glm::quat q = own().localRotation();
      const glm::vec4 c = react->material->color("_MKGlowColor", glm::vec4(0.0f));
      for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(std::isfinite(p[i]) && std::isfinite(s[i])) << static_cast<int>(type);
      }
      for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::isfinite(q[i]) && std::isfinite(c[i])) << static_cast<int>(type);
      }
    }
  }
  EXPECT_EQ(own().localPosition(), glm::vec3(0.0f));  // silence: v 0
  // Scale 1 is outputScaleMin. Had positive infinity been clamped to a full level instead of read
  // as silence, the scale would be 2 and the colour below 1 in each channel.
  EXPECT_EQ(own().localScale(), glm::vec3(1.0f));
  EXPECT_EQ(react->material->color("_MKGlowColor"), glm::vec4(0.0f));
}

// With no tagged follower the object stays as it is, and every frame looks again.
TEST(MusicReactOptimized, MissingFollowerIsLookedUpAgainEachFrame) {
  HeadlessEngine h;
  h.scene().beginBuild();
  auto& decor = h.scene().createObject("Decor");
  auto& react = decor.addComponent<MusicReactOptimized>();
  react.outputType = Out::ObjectPosition;
  react.valueMultiplier = {0.0f, 1.0f, 0.0f};
  // ObjectPosition with this multiplier would set x and z to 0, so any write at all would show
  // against this start.
  decor.transform().setLocalPosition({4.0f, 5.0f, 6.0f});
  h.scene().endBuild();
  h.frames(5);
  EXPECT_EQ(react.OutputVolume, nullptr);
  EXPECT_EQ(decor.transform().localPosition(), glm::vec3(4.0f, 5.0f, 6.0f));

  // An untagged follower is not the one.
  auto& stray = h.scene().createObject("Stray").addComponent<OutputVolume>();
  stray.setEnabled(false);
  // If the untagged follower were picked up, y would become 0.6.
  stray.newScale = 0.3f;
  h.frames(2);
  EXPECT_EQ(react.OutputVolume, nullptr);
  EXPECT_EQ(decor.transform().localPosition(), glm::vec3(4.0f, 5.0f, 6.0f));

  auto& analyzer = h.scene().createObject("Analyzer");
  // The object's name differs from its tag, so the lookup can succeed only through the tag.
  analyzer.setTag("AudioAnalizer");
  auto& follower = analyzer.addComponent<OutputVolume>();
  follower.setEnabled(false);
  follower.newScale = 0.25f;
  h.frames(1);
  EXPECT_EQ(react.OutputVolume, &follower);
  // The lookup and the first write happen in the same frame. y is 2 · 0.25 · 1 = 0.5, and the old
  // position is replaced, not used as an offset.
  EXPECT_EQ(decor.transform().localPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
}

}  // namespace
