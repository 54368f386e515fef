/*
 * Finds peaks in a stream of novelty values, one per hop. Each value is held back as a candidate
 * until the next push() shows whether it was a local maximum, so an onset is reported one hop
 * late.
 */
#include "engine/audio/onset_picker.h"

#include <cmath>

namespace engine {

bool OnsetPicker::push(float novelty) {
  if (!std::isfinite(novelty) || novelty < 0.0f) {
    novelty = 0.0f;
  }
  ++hopsSinceOnset_;
  bool onset = false;
  if (haveCandidate_) {
    // The candidate is not in this mean yet. With delta 0.1, lambda 1.5 and mean 0.2 it must
    // exceed 0.4.
    const double mean = history_.empty() ? 0.0 : sum_ / static_cast<double>(history_.size());
    const double threshold = settings_.delta + settings_.lambda * mean;
    // The candidate is the hop before this one: one hop has passed since it.
    if (candidate_ > threshold && candidate_ >= beforeCandidate_ && candidate_ > novelty &&
        hopsSinceOnset_ - 1 >= settings_.minGapHops) {
      onset = true;
      hopsSinceOnset_ = 1;
    }
    history_.push_back(candidate_);
    sum_ += candidate_;
    while (static_cast<int>(history_.size()) > settings_.historyHops) {
      sum_ -= history_.front();
      history_.pop_front();
    }
    beforeCandidate_ = candidate_;
  }
  candidate_ = novelty;
  haveCandidate_ = true;
  return onset;
}

void OnsetPicker::reset() {
  history_.clear();
  sum_ = 0.0;
  candidate_ = 0.0f;
  beforeCandidate_ = 0.0f;
  // Large, so the minimum gap does not hold back the first onset.
  hopsSinceOnset_ = 1L << 20;
  haveCandidate_ = false;
}

}  // namespace engine
