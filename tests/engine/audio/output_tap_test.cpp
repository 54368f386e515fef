#include "engine/audio/output_tap.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> read(const engine::OutputTap& tap, int n, int channel) {
  // The prefill is a value no test pushes, so a position that the read leaves untouched fails the
  // comparison.
  std::vector<float> out(static_cast<size_t>(n), -99.0f);
  tap.read(out.data(), n, channel);
  return out;
}

TEST(OutputTap, ReadsLatestSamplesOldestFirstWithLeadingZeros) {
  engine::OutputTap tap(2, 8);
  const std::vector<float> frames = {1, -1, 2, -2, 3, -3};
  tap.push(frames.data(), 3);
  EXPECT_EQ(read(tap, 5, 0), (std::vector<float>{0, 0, 1, 2, 3}));
  EXPECT_EQ(read(tap, 2, 1), (std::vector<float>{-2, -3}));
}

TEST(OutputTap, WrapsAroundAndKeepsOnlyTheNewestCapacity) {
  engine::OutputTap tap(1, 4);
  std::vector<float> frames;
  for (int i = 1; i <= 6; ++i) {
    frames.push_back(static_cast<float>(i));
  }
  tap.push(frames.data(), 3);
  // Three frames are already in a ring of four, so this push crosses its end and overwrites 1 and
  // 2.
  tap.push(frames.data() + 3, 3);
  EXPECT_EQ(read(tap, 4, 0), (std::vector<float>{3, 4, 5, 6}));
  // More than the capacity: older positions read as silence.
  EXPECT_EQ(read(tap, 6, 0), (std::vector<float>{0, 0, 3, 4, 5, 6}));
  // One push larger than the ring keeps its tail.
  const std::vector<float> big = {10, 11, 12, 13, 14, 15, 16};
  tap.push(big.data(), 7);
  EXPECT_EQ(read(tap, 4, 0), (std::vector<float>{13, 14, 15, 16}));
}

// Every read length from every place in the ring, wrapped or not, against the frames as pushed:
// frame f holds f on channel 0 and -f on channel 1.
TEST(OutputTap, EveryReadLengthFromEveryRingPositionGivesTheNewestFrames) {
  constexpr int kCapacity = 5;
  for (int pushed = 0; pushed <= 3 * kCapacity; ++pushed) {
    engine::OutputTap tap(2, kCapacity);
    for (int f = 1; f <= pushed; ++f) {
      const float frame[] = {static_cast<float>(f), static_cast<float>(-f)};
      tap.push(frame, 1);
    }
    for (int n = 1; n <= kCapacity + 2; ++n) {
      for (int channel = 0; channel < 2; ++channel) {
        std::vector<float> want(static_cast<size_t>(n), 0.0f);
        for (int i = 0; i < n; ++i) {
          const int f = pushed - (n - 1 - i);  // buffer[n - 1] is the newest
          if (f >= 1 && f > pushed - kCapacity) {
            want[static_cast<size_t>(i)] = static_cast<float>(channel == 0 ? f : -f);
          }
        }
        EXPECT_EQ(read(tap, n, channel), want)
            << pushed << " pushed, " << n << " read from channel " << channel;
      }
    }
  }
}

TEST(OutputTap, SilenceClearAndChannelsOutsideReadAsZeros) {
  engine::OutputTap tap(2, 8);
  const std::vector<float> frames = {0.5f, 0.25f, 0.5f, 0.25f};
  tap.push(frames.data(), 2);
  tap.pushSilence(1);
  EXPECT_EQ(read(tap, 3, 0), (std::vector<float>{0.5f, 0.5f, 0.0f}));
  // Channels 2 and -1 lie just outside the valid 0 and 1.
  EXPECT_EQ(read(tap, 3, 2), (std::vector<float>{0, 0, 0}));
  EXPECT_EQ(read(tap, 3, -1), (std::vector<float>{0, 0, 0}));
  tap.clear();
  EXPECT_EQ(read(tap, 2, 1), (std::vector<float>{0, 0}));
}

}  // namespace

namespace {

TEST(OutputTap, CountsEveryFramePushedAndReportsItWithEachRead) {
  engine::OutputTap tap(2, 8);
  float out[4];
  EXPECT_EQ(tap.read(out, 4, 0), 0u);
  const float frames[] = {1, 2, 3, 4, 5, 6};
  tap.push(frames, 3);
  tap.pushSilence(2);
  EXPECT_EQ(tap.framesWritten(), 5u);
  std::vector<float> big(40, 0.5f);
  tap.push(big.data(), 20);  // more than the capacity: all of it still counts
  // 3 pushed, 2 silent and 20 more frames make 25, though the ring holds only 8.
  EXPECT_EQ(tap.read(out, 4, 1), 25u);
  tap.clear();
  EXPECT_EQ(tap.framesWritten(), 25u);
}

}  // namespace
