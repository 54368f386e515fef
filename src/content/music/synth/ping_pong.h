/*
 * Runs a mono signal through two delay lines of equal length that feed each other. Input enters
 * the left line only, and each crossing passes through a one-pole low-pass and the feedback
 * factor, with all state carried from block to block.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace content::synth {

// Ping-pong echo: each repeat swaps sides and comes back darker and quieter.
class PingPong {
 public:
  void configure(std::size_t delaySamples, float feedback) {
    const std::size_t length = std::max<std::size_t>(delaySamples, 1);
    left_.assign(length, 0.0f);
    right_.assign(length, 0.0f);
    pos_ = 0;
    feedback_ = feedback;
  }
  // Echoes n samples of `in` into `outLeft` and `outRight` (overwritten).
  void processBlock(const float* in, float* outLeft, float* outRight, std::size_t n) {
    float* l = left_.data();
    float* r = right_.data();
    const std::size_t size = left_.size();
    std::size_t pos = pos_;
    float toneL = toneL_;
    float toneR = toneR_;
    for (std::size_t j = 0; j < n; ++j) {
      // Both slots are read before they are overwritten, which makes the delay exactly the buffer
      // length.
      const float delayedL = l[pos];
      const float delayedR = r[pos];
      toneL += 0.45f * (delayedR - toneL);
      toneR += 0.45f * (delayedL - toneR);
      // With feedback 0.38, an impulse of 1 leaves the left at full level, then starts on the
      // right at 0.45 * 0.38 = 0.171. The tiny offset keeps the loop out of denormals.
      l[pos] = in[j] + toneL * feedback_ + 1e-18f;
      r[pos] = toneR * feedback_ + 1e-18f;
      if (++pos == size) pos = 0;
      outLeft[j] = delayedL;
      outRight[j] = delayedR;
    }
    pos_ = pos;
    toneL_ = toneL;
    toneR_ = toneR;
  }

 private:
  std::vector<float> left_ = std::vector<float>(1, 0.0f);
  std::vector<float> right_ = std::vector<float>(1, 0.0f);
  std::size_t pos_ = 0;
  float feedback_ = 0.3f;
  float toneL_ = 0.0f;
  float toneR_ = 0.0f;
};

}  // namespace content::synth
