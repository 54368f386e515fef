/*
 * A 64-bit seed is stretched by splitMix64 into four words of state, and draws step that state
 * through next(). The observer is told only after the value is settled.
 */
#include "engine/random.h"

namespace engine {

uint64_t splitMix64(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

namespace {

uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::setSeed(uint64_t seed) {
  uint64_t s = seed;
  // Successive splitmix64 outputs differ, so the four words are never all zero, a state next()
  // could not leave.
  for (auto& word : state_) {
    word = splitMix64(s);
  }
}

// xoshiro256**: fast, and the same sequence with every compiler.
uint64_t Random::next() {
  const uint64_t result = rotl(state_[1] * 5, 7) * 9;
  const uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotl(state_[3], 45);
  return result;
}

int Random::intRange(int lo, int hi) {
  int value = lo;
  if (hi > lo) {
    // Widened before subtracting, since INT_MAX - INT_MIN overflows an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection keeps the draw unbiased for any span.
    const uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    uint64_t r = next();
    // limit is a multiple of span: for 10 it ends in 610, and the five values above, which would
    // favour small remainders, are redrawn.
    while (r >= limit) {
      r = next();
    }
    value = static_cast<int>(static_cast<int64_t>(lo) + static_cast<int64_t>(r % span));
  }
  if (observer_) {
    observer_(DrawKind::Int, lo, hi, value);
  }
  return value;
}

float Random::floatRange(float lo, float hi) {
  // 24 random bits over 2^24 - 1 steps so that both 0 and 1 are reachable.
  const float unit = static_cast<float>(next() >> 40) / 16777215.0f;
  float value = lo + (hi - lo) * unit;
  // Rounding can carry the sum just past hi.
  if (value > hi && hi >= lo) {
    value = hi;
  }
  if (observer_) {
    observer_(DrawKind::Float, lo, hi, value);
  }
  return value;
}

}  // namespace engine
