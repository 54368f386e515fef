#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// splitmix64: the next value of the sequence that starts at state, which it advances. Spreads
// any seed (zero and neighbouring seeds included) over all 64 bits.
uint64_t splitMix64(uint64_t& state);

// A uniform random source with the game's bounds: intRange excludes its upper bound,
// floatRange includes both ends. Deterministic for a seed on every platform.
class Random {
 public:
  enum class DrawKind { Int, Float };
  // Called after every draw, with the bounds as requested and the value drawn.
  using Observer = std::function<void(DrawKind kind, double lo, double hi, double value)>;

  explicit Random(uint64_t seed = 1) { setSeed(seed); }

  void setSeed(uint64_t seed);
  // Uniform integer in [lo, hi); returns lo when the range is empty.
  int intRange(int lo, int hi);
  // Uniform float in [lo, hi], both ends reachable.
  float floatRange(float lo, float hi);
  // Uniform float in [0, 1].
  float value() { return floatRange(0.0f, 1.0f); }

  // Observing never changes the values drawn.
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  uint64_t next();
  uint64_t state_[4] = {};
  Observer observer_;
};

}  // namespace engine
