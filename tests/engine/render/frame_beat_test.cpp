#include "engine/render/frame_beat.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using engine::FrameBeat;

constexpr double kPeriod = 1000.0 / 30.0;

// Frames ready at the given times (ms) on a beat of kPeriod: when each one goes out, presented
// the moment its wait ends.
std::vector<double> presentTimes(const std::vector<double>& ready, int interval = 2) {
  FrameBeat beat;
  beat.setInterval(interval, kPeriod);
  std::vector<double> out;
  for (double at : ready) {
    const double present = at + beat.waitBefore(at);
    beat.presented(present);
    out.push_back(present);
  }
  return out;
}

TEST(FrameBeat, FramesGoOutOnAnEvenBeatWhateverTheirWork) {
  struct Case {
    const char* what;
    std::vector<double> ready;
    std::vector<double> expect;
  };
  const double p = kPeriod;
  const Case cases[] = {
      // The first frame sets the grid; the early ones wait for their beat.
      {"uneven work", {0.0, 20.0, 2 * p - 12.0, 2 * p + 5.0}, {0.0, p, 2 * p, 3 * p}},
      // A frame a little late goes at once and the grid holds: the next one is on its beat.
      {"a little late", {0.0, p + 4.0, p + 20.0}, {0.0, p + 4.0, 2 * p}},
      // One late by more than half a beat starts the grid again from itself.
      {"far behind", {0.0, p + 20.0, p + 30.0}, {0.0, p + 20.0, 2 * p + 20.0}},
  };
  for (const Case& c : cases) {
    const std::vector<double> got = presentTimes(c.ready);
    ASSERT_EQ(got.size(), c.expect.size()) << c.what;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_NEAR(got[i], c.expect[i], 1e-9) << c.what << ", frame " << i;
    }
  }
}

TEST(FrameBeat, EveryVblankOrBrokenTimesMeanNoWait) {
  // At the full rate the frame cap paces as before.
  const std::vector<double> ready = {0.0, 3.0, 5.0, 9.0};
  EXPECT_EQ(presentTimes(ready, 1), ready);
  FrameBeat beat;
  beat.setInterval(2, std::numeric_limits<double>::quiet_NaN());
  beat.presented(0.0);
  EXPECT_EQ(beat.waitBefore(1.0), 0.0) << "a period that is no number paces nothing";
  // A change of the rate starts a new grid: the next frame goes at once.
  beat.setInterval(2, kPeriod);
  beat.presented(0.0);
  EXPECT_NEAR(beat.waitBefore(10.0), kPeriod - 10.0, 1e-9);
  beat.setInterval(3, 50.0);
  EXPECT_EQ(beat.waitBefore(10.0), 0.0);
  beat.setInterval(1, kPeriod);
  EXPECT_EQ(beat.interval(), 1);
  EXPECT_EQ(beat.waitBefore(10.0), 0.0);
}

}  // namespace
