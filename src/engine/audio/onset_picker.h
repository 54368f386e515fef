#pragma once

#include <deque>

namespace engine {

// Picks onsets from a novelty curve, one value per hop: a hop is an onset when its value is a
// local peak above an adaptive threshold (delta + lambda times the mean of the recent values)
// and the previous onset is at least minGapHops back. Decides one hop late (it needs the next
// value to see the peak).
class OnsetPicker {
 public:
  struct Settings {
    int historyHops = 64;  // hops averaged for the threshold
    float lambda = 1.6f;   // times the recent mean
    float delta = 0.02f;   // floor, so silence and steady tones give nothing
    int minGapHops = 17;   // at most one onset in this many hops
  };

  OnsetPicker() = default;
  explicit OnsetPicker(Settings settings) : settings_(settings) {}

  // Takes the next hop's value; true when the hop before it was an onset.
  bool push(float novelty);
  void reset();

 private:
  Settings settings_;
  std::deque<float> history_;  // the values before the candidate
  float candidate_ = 0.0f;     // the previous hop's value
  float beforeCandidate_ = 0.0f;
  double sum_ = 0.0;
  long hopsSinceOnset_ = 1L << 20;
  bool haveCandidate_ = false;
};

}  // namespace engine
