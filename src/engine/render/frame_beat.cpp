#include "engine/render/frame_beat.h"

#include <algorithm>
#include <cmath>

namespace engine {

void FrameBeat::setInterval(int interval, double periodMs) {
  interval = std::max(interval, 1);
  if (!std::isfinite(periodMs) || periodMs < 0.0) {
    periodMs = 0.0;
  }
  if (interval == interval_ && periodMs == periodMs_) {
    return;
  }
  interval_ = interval;
  periodMs_ = periodMs;
  onGrid_ = false;
}

double FrameBeat::waitBefore(double nowMs) const {
  if (interval_ == 1 || !onGrid_ || nowMs >= nextMs_) {
    return 0.0;
  }
  return nextMs_ - nowMs;
}

void FrameBeat::presented(double atMs) {
  if (interval_ == 1) {
    return;
  }
  // A frame late by more than half a beat would leave the next one too little time.
  if (!onGrid_ || atMs - nextMs_ > periodMs_ * 0.5) {
    nextMs_ = atMs + periodMs_;
    onGrid_ = true;
    return;
  }
  nextMs_ += periodMs_;
}

}  // namespace engine
