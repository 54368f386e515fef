#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

namespace content::synth {

// Feedback comb with a damped loop, the body of the reverb.
class Comb {
 public:
  void resize(std::size_t length) { buffer_.assign(std::max<std::size_t>(length, 1), 0.0f); }
  // Adds the comb's output for n samples of `in` to `out`.
  void addBlock(const float* in, float* out, std::size_t n) {
    float* data = buffer_.data();
    const std::size_t size = buffer_.size();
    std::size_t pos = pos_;
    float damp = damp_;
    for (std::size_t j = 0; j < n; ++j) {
      const float delayed = data[pos];
      damp = delayed * 0.7f + damp * 0.3f;
      // The tiny offset keeps the loop out of denormal range during silence.
      data[pos] = in[j] + damp * 0.82f + 1e-18f;
      if (++pos == size) pos = 0;
      out[j] += delayed;
    }
    pos_ = pos;
    damp_ = damp;
  }

 private:
  std::vector<float> buffer_ = std::vector<float>(1, 0.0f);
  std::size_t pos_ = 0;
  float damp_ = 0.0f;
};

// Schroeder all-pass: smears the combs' echoes into a smooth tail.
class AllPass {
 public:
  void resize(std::size_t length) { buffer_.assign(std::max<std::size_t>(length, 1), 0.0f); }
  // Filters n samples in place.
  void processBlock(float* io, std::size_t n) {
    float* data = buffer_.data();
    const std::size_t size = buffer_.size();
    std::size_t pos = pos_;
    for (std::size_t j = 0; j < n; ++j) {
      const float delayed = data[pos];
      data[pos] = io[j] + delayed * 0.5f;
      if (++pos == size) pos = 0;
      io[j] = delayed - io[j];
    }
    pos_ = pos;
  }

 private:
  std::vector<float> buffer_ = std::vector<float>(1, 0.0f);
  std::size_t pos_ = 0;
};

// Small stereo room: four damped combs shared by both sides, then two all-passes of
// different lengths per side to spread it. Mono in, stereo out.
class Reverb {
 public:
  void configure(float sampleRate) {
    const float scale = sampleRate / 44100.0f;
    constexpr std::array<int, 4> kCombs = {1116, 1188, 1277, 1356};
    constexpr std::array<int, 2> kAllPasses = {556, 441};
    constexpr int kStereoSpread = 37;
    for (std::size_t i = 0; i < 4; ++i) {
      combs_[i].resize(static_cast<std::size_t>(kCombs[i] * scale));
    }
    for (std::size_t i = 0; i < 2; ++i) {
      allL_[i].resize(static_cast<std::size_t>(kAllPasses[i] * scale));
      allR_[i].resize(static_cast<std::size_t>((kAllPasses[i] + kStereoSpread) * scale));
    }
  }
  // Reverberates n samples of `in` into `left` and `right` (overwritten).
  void processBlock(const float* in, float* left, float* right, std::size_t n) {
    std::fill(left, left + n, 0.0f);
    for (auto& comb : combs_) comb.addBlock(in, left, n);
    std::copy(left, left + n, right);
    for (auto& pass : allL_) pass.processBlock(left, n);
    for (auto& pass : allR_) pass.processBlock(right, n);
  }

 private:
  std::array<Comb, 4> combs_;
  std::array<AllPass, 2> allL_;
  std::array<AllPass, 2> allR_;
};

}  // namespace content::synth
