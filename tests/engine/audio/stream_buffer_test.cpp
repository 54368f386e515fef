#include "engine/audio/stream_buffer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

using engine::StreamBuffer;

// A mono source whose frame i holds i + 1 (so 0 means "not from the source"), available frames
// long, with optional broken samples and a seek that can refuse.
class CountingStream : public engine::PcmStream {
 public:
  explicit CountingStream(std::size_t available) : available_(available) {}
  std::size_t brokenEvery = 0;  // every n-th frame is NaN
  bool seekWorks = true;

  int channels() const override { return 1; }
  std::size_t read(float* out, std::size_t frames) override {
    const std::size_t n = std::min(frames, available_ - std::min(position_, available_));
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t frame = position_ + i;
      out[i] = brokenEvery > 0 && frame % brokenEvery == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                           : static_cast<float>(frame + 1);
    }
    position_ += n;
    return n;
  }
  bool seek(std::size_t frame) override {
    if (!seekWorks) {
      return false;
    }
    position_ = frame;
    return true;
  }

 private:
  std::size_t available_;
  std::size_t position_ = 0;
};

// Reads frames [from, from + count) of an inline buffer the way a renderer does.
std::vector<float> readInline(StreamBuffer& buffer, std::uint64_t from, std::size_t count) {
  std::vector<float> out;
  for (std::uint64_t f = from; f < from + count; ++f) {
    if (!buffer.ensure(f, f)) {
      break;
    }
    out.push_back(buffer.sample(f, 0));
  }
  return out;
}

TEST(StreamBuffer, InlineReadsFollowTheSourceAcrossManyRingLaps) {
  constexpr std::size_t kClip = 100000;
  StreamBuffer buffer(std::make_unique<CountingStream>(kClip), 1, kClip, StreamBuffer::Feed::Inline,
                      8192);
  buffer.restart(0);
  const auto got = readInline(buffer, 0, kClip);
  ASSERT_EQ(got.size(), kClip);  // over twelve times the ring
  for (std::size_t i = 0; i < kClip; i += 997) {
    ASSERT_EQ(got[i], static_cast<float>(i + 1)) << i;
  }
  EXPECT_FALSE(buffer.ensure(kClip, kClip)) << "nothing exists past the clip's end";
}

// The clip keeps the length its header announced, whatever the source really holds.
TEST(StreamBuffer, TheStatedLengthHoldsForShortLongAndBrokenSources) {
  const struct {
    const char* name;
    std::size_t stated;
    std::size_t available;
    bool seekWorks;
    std::size_t start;
    float expectLast;  // value of the clip's last frame
  } cases[] = {
      {"exact", 5000, 5000, true, 0, 5000.0f},
      {"ends early: silence to the end", 5000, 3000, true, 0, 0.0f},
      {"runs on: cut at the end", 5000, 9000, true, 0, 5000.0f},
      {"cannot seek: silence from the jump", 5000, 5000, false, 1000, 0.0f},
  };
  for (const auto& c : cases) {
    auto source = std::make_unique<CountingStream>(c.available);
    source->seekWorks = c.seekWorks;
    StreamBuffer buffer(std::move(source), 1, c.stated, StreamBuffer::Feed::Inline, 8192);
    buffer.restart(c.start);
    const auto got = readInline(buffer, c.start, c.stated);
    ASSERT_EQ(got.size(), c.stated - c.start) << c.name;
    EXPECT_EQ(got.back(), c.expectLast) << c.name;
    if (c.available < c.stated) {
      EXPECT_EQ(got[c.available - 1], static_cast<float>(c.available)) << c.name;
      EXPECT_EQ(got[c.available], 0.0f) << c.name;
    }
  }
}

TEST(StreamBuffer, BrokenSamplesReadAsSilence) {
  auto source = std::make_unique<CountingStream>(20000);
  source->brokenEvery = 7;
  StreamBuffer buffer(std::move(source), 1, 20000, StreamBuffer::Feed::Inline, 8192);
  buffer.restart(0);
  const auto got = readInline(buffer, 0, 20000);
  ASSERT_EQ(got.size(), 20000u);
  for (std::size_t i = 0; i < got.size(); ++i) {
    ASSERT_TRUE(std::isfinite(got[i])) << i;
    ASSERT_EQ(got[i], i % 7 == 0 ? 0.0f : static_cast<float>(i + 1)) << i;
  }
}

TEST(StreamBuffer, RestartsJumpAndLoopingNumbersTheNextLapOnward) {
  constexpr std::size_t kClip = 10000;
  StreamBuffer buffer(std::make_unique<CountingStream>(kClip), 1, kClip, StreamBuffer::Feed::Inline,
                      8192);
  buffer.restart(0);
  ASSERT_EQ(readInline(buffer, 0, 10).back(), 10.0f);
  buffer.restart(7000);  // a seek forward drops what was buffered
  EXPECT_EQ(readInline(buffer, 7000, 1).front(), 7001.0f);
  buffer.restart(20);  // and back
  EXPECT_EQ(readInline(buffer, 20, 1).front(), 21.0f);

  buffer.restart(kClip - 3);
  buffer.setLooping(true);
  const auto wrapped = readInline(buffer, kClip - 3, 6);
  EXPECT_EQ(wrapped, (std::vector<float>{9998.0f, 9999.0f, 10000.0f, 1.0f, 2.0f, 3.0f}));
}

// With a feeding thread the consumer never waits: frames become ready a little later, also
// after a jump, and the buffer goes away cleanly while its thread runs.
TEST(StreamBuffer, BackgroundFeedingCatchesUpWithoutTheConsumerWaiting) {
  constexpr std::size_t kClip = 200000;
  StreamBuffer buffer(std::make_unique<CountingStream>(kClip), 1, kClip,
                      StreamBuffer::Feed::Background, 8192);
  buffer.restart(0);
  buffer.prime(4096);
  ASSERT_TRUE(buffer.ensure(0, 4095)) << "primed frames are ready at once";
  EXPECT_EQ(buffer.sample(4095, 0), 4096.0f);

  auto readyWithin = [&](std::uint64_t frame) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!buffer.ensure(frame, frame)) {
      if (std::chrono::steady_clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  };
  // Consume the stream well past the ring's size.
  for (std::uint64_t f = 0; f < 50000; f += 1000) {
    ASSERT_TRUE(readyWithin(f)) << f;
    ASSERT_EQ(buffer.sample(f, 0), static_cast<float>(f + 1)) << f;
  }
  buffer.restart(150000);
  ASSERT_TRUE(readyWithin(150000));
  EXPECT_EQ(buffer.sample(150000, 0), 150001.0f);
}

}  // namespace
