#include "engine/audio/onset_picker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Indices of the hops the picker called onsets (it answers one hop late).
std::vector<int> onsets(engine::OnsetPicker& picker, const std::vector<float>& novelty) {
  std::vector<int> out;
  for (size_t i = 0; i < novelty.size(); ++i) {
    if (picker.push(novelty[i])) {
      out.push_back(static_cast<int>(i) - 1);
    }
  }
  return out;
}

TEST(OnsetPicker, LocalPeaksAboveTheAdaptiveThresholdOneHopLate) {
  std::vector<float> novelty(200, 0.01f);
  novelty[40] = 0.5f;
  novelty[41] = 0.3f;  // the shoulder of the same peak
  novelty[100] = 0.2f;
  novelty[101] = 0.25f;   // the peak is the higher neighbour
  novelty[160] = 0.025f;  // a ripple under the floor
  engine::OnsetPicker picker;
  EXPECT_EQ(onsets(picker, novelty), (std::vector<int>{40, 101}));
}

TEST(OnsetPicker, SilenceSteadyAndBrokenValuesGiveNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float v : {0.0f, 0.015f, -3.0f, nan, inf}) {
    engine::OnsetPicker picker;
    EXPECT_TRUE(onsets(picker, std::vector<float>(300, v)).empty()) << v;
  }
}

// Busy passages raise the threshold: a peak that stands out in quiet does not in a loud stretch.
TEST(OnsetPicker, ThresholdFollowsTheRecentMean) {
  std::vector<float> quiet(120, 0.0f);
  quiet[100] = 0.1f;
  std::vector<float> busy(120, 0.08f);
  busy[100] = 0.1f;
  engine::OnsetPicker a;
  EXPECT_EQ(onsets(a, quiet), std::vector<int>{100});
  engine::OnsetPicker::Settings s;
  s.minGapHops = 1;
  engine::OnsetPicker b(s);
  EXPECT_TRUE(onsets(b, busy).empty());
}

TEST(OnsetPicker, KeepsTheMinimumGapBetweenOnsets) {
  std::vector<float> novelty(100, 0.0f);
  for (int i : {10, 20, 27, 45}) novelty[static_cast<size_t>(i)] = 0.6f;
  engine::OnsetPicker::Settings s;
  s.minGapHops = 12;
  s.lambda = 0.0f;
  engine::OnsetPicker picker(s);
  EXPECT_EQ(onsets(picker, novelty), (std::vector<int>{10, 27, 45}));
}

}  // namespace
