/*
 * Tests GhostTrack, which turns calls to record at arbitrary frame times into ten evenly spaced
 * samples a second and interpolates between them in at. The inputs cover different frame rates,
 * times outside the track, values that are not finite, and a run beyond the size limit. The angle
 * helpers are checked here too, since replay has to cross 0 degrees smoothly.
 */
#include "tunnel/ghost_track.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(GhostTrack, SamplesAtItsOwnRateWhateverTheFrameRate) {
  // 60, 37 and 144 frames a second over the same steady run give the same ten samples a second.
  for (const float fps : {60.0f, 37.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    GhostTrack track;
    track.record(0.0f, 0.0f, 0.0f);
    const float dt = 1.0f / fps;
    // Running slightly past 2 seconds ensures the sample at 2.0 is reached, while stopping short
    // of 2.1: samples 0 to 20 make 21.
    for (int i = 1; i * dt <= 2.05f; ++i) {
      const float t = static_cast<float>(i) * dt;
      track.record(t, 3.0f * t, 0.0f);  // 3 distance units a second
    }
    ASSERT_EQ(track.samples().size(), 21u);
    for (size_t k = 0; k < track.samples().size(); ++k) {
      EXPECT_NEAR(track.samples()[k].distance, 0.3f * static_cast<float>(k), 1e-3f);
    }
    EXPECT_FLOAT_EQ(track.duration(), 2.0f);
  }
}

TEST(GhostTrack, ReplaysBetweenSamplesAndHoldsItsEnd) {
  GhostTrack track({{0.0f, 0.0f}, {1.0f, 36.0f}, {2.0f, 72.0f}});
  // Samples are 0.1 seconds apart, so 0.05 is halfway between the first two: distance 0.5 and
  // angle 18.
  EXPECT_FLOAT_EQ(track.at(0.05f)->distance, 0.5f);
  EXPECT_FLOAT_EQ(track.at(0.05f)->angle, 18.0f);
  EXPECT_FLOAT_EQ(track.at(-1.0f)->distance, 0.0f);
  EXPECT_FLOAT_EQ(track.at(0.2f)->distance, 2.0f);
  EXPECT_FLOAT_EQ(track.at(500.0f)->distance, 2.0f);
  EXPECT_FLOAT_EQ(track.at(std::numeric_limits<float>::infinity())->distance, 2.0f);
  // A time that is not a number falls back to the start, whereas infinity holds the end.
  EXPECT_FLOAT_EQ(track.at(std::nanf(""))->distance, 0.0f);
  EXPECT_FALSE(GhostTrack().at(1.0f).has_value());
}

TEST(GhostTrack, TurnsTheShortWayRoundZero) {
  // From 324 to 36 degrees is 72 degrees through 0, not 288 back through 180.
  GhostTrack track({{0.0f, 324.0f}, {1.0f, 36.0f}});
  EXPECT_NEAR(track.at(0.05f)->angle, 0.0f, 1e-3f);
  // A quarter of the 72 degrees is 18, and 324 plus 18 gives 342.
  EXPECT_NEAR(lerpDegrees(324.0f, 36.0f, 0.25f), 342.0f, 1e-3f);
  EXPECT_NEAR(wrapDegrees(-36.0f), 324.0f, 1e-4f);
  EXPECT_NEAR(wrapDegrees(720.0f), 0.0f, 1e-4f);
}

TEST(GhostTrack, LeavesOutWhatIsNotFiniteAndTimeThatGoesBack) {
  GhostTrack track;
  track.record(0.0f, 0.0f, 0.0f);
  track.record(0.1f, 1.0f, 36.0f);
  // The time is valid, so a sample is still due; it repeats the last good distance and angle, as
  // the checks below show.
  track.record(0.2f, std::nanf(""), std::numeric_limits<float>::infinity());
  track.record(0.15f, 50.0f, 0.0f);  // earlier than the last call: ignored
  track.record(std::nanf(""), 50.0f, 0.0f);
  ASSERT_EQ(track.samples().size(), 3u);
  EXPECT_FLOAT_EQ(track.samples()[2].distance, 1.0f);
  EXPECT_FLOAT_EQ(track.samples()[2].angle, 36.0f);
}

TEST(GhostTrack, StopsAtItsLongestRun) {
  GhostTrack track;
  track.record(0.0f, 0.0f, 0.0f);
  // Ten samples a second over five hours would be about 180000, all filled in by one call, so the
  // limit must hold inside that call.
  track.record(5.0f * 3600.0f, 100.0f, 0.0f);  // one frame of five hours
  EXPECT_EQ(track.samples().size(), GhostTrack::kMaxSamples);
}

}  // namespace
