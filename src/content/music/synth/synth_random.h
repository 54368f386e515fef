#pragma once

#include <cstdint>

#include "engine/random.h"

// The composer's and the drums' random sources: our own, so a track never depends on the
// standard library's distributions.
namespace content::synth {

// Derives independent seeds for the composer's sub-streams.
inline std::uint64_t mixSeed(std::uint64_t x) { return engine::splitMix64(x); }

// xorshift64* generator; our own so the output never depends on the library's distributions.
class Rng {
 public:
  // Any seed works, zero included.
  explicit Rng(std::uint64_t seed) : state_(mixSeed(seed) | 1ull) {}

  // Next 32 random bits.
  std::uint32_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return static_cast<std::uint32_t>((state_ * 0x2545F4914F6CDD1Dull) >> 32);
  }
  // Uniform in [0, 1).
  float uniform() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [-1, 1).
  float bipolar() { return uniform() * 2.0f - 1.0f; }
  // Uniform integer in [0, n); n must be positive.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
  // True with probability p.
  bool chance(float p) { return uniform() < p; }

 private:
  std::uint64_t state_;
};

// Very cheap white noise in [-1, 1) for the drums and effects.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed == 0 ? 0x9E3779B9u : seed) {}
  float next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(static_cast<std::int32_t>(state_)) * (1.0f / 2147483648.0f);
  }

 private:
  std::uint32_t state_;
};

}  // namespace content::synth
