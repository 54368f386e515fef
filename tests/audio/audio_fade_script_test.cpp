#include "audio/audio_fade_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "support/headless_engine.h"

namespace {

using testing_support::HeadlessEngine;

constexpr float kFrame = 1.0f / 60.0f;

struct FadeFixture : ::testing::Test {
  HeadlessEngine h;
  engine::AudioSource* source = nullptr;

  void SetUp() override {
    engine::HeadlessAudioBackend::install(h.engine());
    source = &h.scene().createObject("track").addComponent<engine::AudioSource>();
    h.frames(1, kFrame);
  }

  // Starts the routine and records the volume after its first step and after every frame.
  std::vector<float> run(engine::Routine routine, int frames) {
    std::vector<float> volumes;
    auto handle = source->startRoutine(std::move(routine));
    volumes.push_back(source->volume());
    for (int i = 0; i < frames && source->routineRunning(handle); ++i) {
      h.frames(1, kFrame);
      volumes.push_back(source->volume());
    }
    running = source->routineRunning(handle);
    return volumes;
  }
  bool running = false;
};

TEST_F(FadeFixture, FadeOutStepsByDeltaOverFadeTimeAndEndsAtZero) {
  source->setVolume(1.0f);
  const auto v = run(AudioFadeScript::FadeOut(source, 0.3f), 100);
  EXPECT_NEAR(v[0], 1.0f - 1.0f / 18.0f, 1e-5f);
  EXPECT_NEAR(v[1], 1.0f - 2.0f / 18.0f, 1e-5f);
  EXPECT_EQ(v.back(), 0.0f);
  EXPECT_FALSE(running);
  // About FadeTime seconds: 18 steps of 1/60 s, one more if rounding leaves a crumb.
  EXPECT_GE(v.size(), 18u);
  EXPECT_LE(v.size(), 20u);
}

TEST_F(FadeFixture, FadeOutOnASilentSourceEndsInItsFirstStep) {
  source->setVolume(0.0f);
  const auto v = run(AudioFadeScript::FadeOut(source, 0.3f), 10);
  EXPECT_EQ(v.size(), 1u);
  EXPECT_EQ(v[0], 0.0f);
  EXPECT_FALSE(running);
}

TEST_F(FadeFixture, FadeInDropsToZeroThenRisesFiveTimesSlower) {
  source->setVolume(1.0f);
  const auto v = run(AudioFadeScript::FadeIn(source, 0.3f), 200);
  EXPECT_NEAR(v[0], 1.0f / 90.0f, 1e-5f);  // set to 0, then the first step up
  EXPECT_NEAR(v[1], 2.0f / 90.0f, 1e-5f);
  EXPECT_EQ(v.back(), 1.0f);
  EXPECT_FALSE(running);
  EXPECT_GE(v.size(), 89u);  // about 5 × 0.3 s at 60 frames a second
  EXPECT_LE(v.size(), 92u);
}

TEST_F(FadeFixture, FadeInOutFallsThenRisesAndASilentSourceRisesAtOnce) {
  source->setVolume(0.5f);
  auto v = run(AudioFadeScript::FadeInOut(source, 0.3f), 300);
  EXPECT_NEAR(v[0], 0.5f - 1.0f / 18.0f, 1e-5f);
  // The step that reaches 0 shows 0 for one frame; the frame that finds it there already rises.
  const auto zero = std::find(v.begin(), v.end(), 0.0f);
  ASSERT_NE(zero, v.end());
  ASSERT_NE(zero + 1, v.end());
  EXPECT_NEAR(*(zero + 1), 1.0f / 90.0f, 1e-5f);
  EXPECT_EQ(v.back(), 1.0f);

  source->setVolume(0.0f);
  v = run(AudioFadeScript::FadeInOut(source, 0.3f), 1);
  EXPECT_NEAR(v[0], 1.0f / 90.0f, 1e-5f);
}

TEST_F(FadeFixture, AStoppedFadeLeavesTheVolumeWhereItWas) {
  source->setVolume(1.0f);
  auto handle = source->startRoutine(AudioFadeScript::FadeOut(source, 0.3f));
  h.frames(3, kFrame);
  source->stopRoutine(handle);
  const float held = source->volume();
  h.frames(5, kFrame);
  EXPECT_EQ(source->volume(), held);
  EXPECT_NEAR(held, 1.0f - 4.0f / 18.0f, 1e-5f);
}

}  // namespace
