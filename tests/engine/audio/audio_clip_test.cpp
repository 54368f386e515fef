/*
 * Checks a clip on its own, without an engine or backend. fromPcm() settles a clip as loaded or
 * failed before it returns, while a clip built from a name alone stays loading until its first
 * finishLoading(). A clip that failed reads as empty and carries a reason; one that is still
 * loading has zero length and no error.
 */
#include "engine/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using engine::AudioClip;

TEST(AudioClip, FromPcmHasShapeAndLength) {
  // Values are interleaved, so 2 * 12000 of them are 12000 frames, or 1.5 seconds at 8000 Hz.
  // samples() counts frames, not values.
  auto clip = AudioClip::fromPcm("beep", 2, 8000, std::vector<float>(2 * 12000, 0.1f));
  ASSERT_EQ(clip->loadState(), AudioClip::LoadState::Loaded);
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 8000);
  EXPECT_EQ(clip->samples(), 12000u);
  EXPECT_FLOAT_EQ(clip->length(), 1.5f);
  EXPECT_TRUE(clip->error().empty());
  EXPECT_FLOAT_EQ(clip->data()[5], 0.1f);
}

TEST(AudioClip, MalformedPcmGivesAFailedClipWithAReason) {
  // Each row breaks one rule. In the last, five values fill two stereo frames and leave one over.
  const struct {
    int channels;
    int frequency;
    size_t values;
    const char* fragment;
  } cases[] = {
      {0, 44100, 4, "channel"},
      {2, 0, 4, "sample rate"},
      {2, -5, 4, "sample rate"},
      {2, 44100, 5, "whole frames"},
  };
  for (const auto& c : cases) {
    auto clip = AudioClip::fromPcm("bad", c.channels, c.frequency, std::vector<float>(c.values));
    EXPECT_EQ(clip->loadState(), AudioClip::LoadState::Failed);
    EXPECT_NE(clip->error().find(c.fragment), std::string::npos) << clip->error();
    EXPECT_EQ(clip->samples(), 0u);
    EXPECT_EQ(clip->length(), 0.0f);
    EXPECT_EQ(clip->data(), nullptr);
  }
}

TEST(AudioClip, NonFiniteSamplesBecomeSilence) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Only the bad values are replaced; their finite neighbours keep their exact value and place.
  auto clip = AudioClip::fromPcm("odd", 1, 100, {0.5f, nan, -inf, 0.25f});
  ASSERT_TRUE(clip->isLoaded());
  EXPECT_EQ(clip->data()[0], 0.5f);
  EXPECT_EQ(clip->data()[1], 0.0f);
  EXPECT_EQ(clip->data()[2], 0.0f);
  EXPECT_EQ(clip->data()[3], 0.25f);
}

TEST(AudioClip, LoadsOnceAndReportsNothingWhileLoading) {
  AudioClip clip("later");
  EXPECT_EQ(clip.loadState(), AudioClip::LoadState::Loading);
  EXPECT_EQ(clip.length(), 0.0f);
  EXPECT_TRUE(clip.error().empty());
  clip.finishLoading(engine::AudioData::fromVector({0.1f, 0.2f}, 1, 2));
  // The first result wins, so this failure is ignored and the clip keeps its two frames at 2 Hz,
  // one second.
  clip.finishLoading(engine::AudioData::failure("too late"));
  EXPECT_TRUE(clip.isLoaded());
  EXPECT_FLOAT_EQ(clip.length(), 1.0f);
  EXPECT_TRUE(clip.error().empty());
}

}  // namespace
