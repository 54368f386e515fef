#include "engine/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace engine {

double DynamicResolution::aimedScale(double targetMs) const {
  const double s = scale_;
  const double t = slowAverage_;
  // The frames at the scale stepped down from tell the part of a frame that does not shrink
  // with the drawn area (the enlarging pass, the interface, presenting): t = fixed + perArea s^2.
  if (lastScale_ > scale_ && lastAverage_ > t) {
    const double s0 = lastScale_;
    const double perArea = (lastAverage_ - t) / (s0 * s0 - s * s);
    const double fixed = std::max(t - perArea * s * s, 0.0);
    return targetMs > fixed ? std::sqrt((targetMs - fixed) / perArea) : 0.0;
  }
  // Only one measurement: as if all of the frame went with the drawn area.
  return s * std::sqrt(targetMs / t);
}

int DynamicResolution::raiseAfter() const { return settings_.raiseAfterFrames * raiseBackoff_; }

float DynamicResolution::floorScale() const {
  const bool fullRate = interval_ == 1;
  return sharp() && fullRate ? std::max(settings_.sharpFloor, settings_.minScale)
                             : settings_.minScale;
}

float DynamicResolution::ceilingScale() const {
  // Below the full rate the size stays at the floor: the full rate comes back first.
  return sharp() && interval_ > 1 ? std::max(settings_.sharpFloor, settings_.minScale)
                                  : settings_.maxScale;
}

bool DynamicResolution::halvesRateNext() const {
  return sharp() && interval_ == 1 && settings_.slowInterval > 1 && scale_ <= floorScale() + 1e-4f;
}

bool DynamicResolution::fullRateWouldHold(double frameMs) {
  // At the top of the lower rate the size stays, so what matters is whether a stretch of frames
  // would have held the full rate, with a margin: a mean well under its budget and few over it
  // (a quarter of what lowers the size there).
  ++fullRateFrames_;
  fullRateSumMs_ += frameMs;
  fullRateMisses_ += frameMs > settings_.budgetMs ? 1 : 0;
  if (fullRateFrames_ < raiseAfter()) {
    return false;
  }
  const bool fits =
      fullRateSumMs_ / fullRateFrames_ < settings_.budgetMs * kFullRateMean &&
      fullRateMisses_ * settings_.missWindowFrames * 4 <= fullRateFrames_ * settings_.missesToLower;
  fullRateFrames_ = 0;
  fullRateSumMs_ = 0.0;
  fullRateMisses_ = 0;
  return fits;
}

void DynamicResolution::setInterval(int interval) { interval_ = std::max(interval, 1); }

void DynamicResolution::startOver() {
  slowFrames_ = 0;
  fastFrames_ = 0;
  windowFrames_ = 0;
  windowMisses_ = 0;
  slowAverage_ = 0.0;
  fullRateFrames_ = 0;
  fullRateSumMs_ = 0.0;
  fullRateMisses_ = 0;
  settle_ = settings_.settleFrames;
}

bool DynamicResolution::setPriority(Priority priority) {
  if (priority == priority_) {
    return false;
  }
  priority_ = priority;
  const int before = interval_;
  if (!sharp()) {
    setInterval(1);
  } else if (scale_ < settings_.sharpFloor - 1e-4f) {
    setInterval(settings_.slowInterval);
  }
  if (interval_ == before) {
    return false;
  }
  char line[160];
  std::snprintf(line, sizeof(line),
                "%.0f frames per second, the 3D scene at %.0f%% of the window: %s",
                1000.0 / frameBudgetMs(), scale_ * 100.0f,
                sharp() ? "the sharp picture comes first" : "the smooth motion comes first");
  why_ = line;
  startOver();
  return true;
}

bool DynamicResolution::addFrame(double frameMs) {
  if (!std::isfinite(frameMs) || frameMs < 0.0) {
    return false;
  }
  const double budget = frameBudgetMs();
  // One hitch (a scene load, a file read) must not count as much as a run of slow frames.
  frameMs = std::min(frameMs, budget * 3.0);
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  const float step = std::max(settings_.step, 0.01f);  // of a step down
  const float floor = floorScale();
  const float ceiling = ceilingScale();
  const bool atSlowTop = interval_ > 1 && scale_ >= ceiling - 1e-4f;
  enum class Change { None, Lower, Raise, Stutter, HalveRate, FullRate };
  Change change = Change::None;
  bool stutter = false;
  ++windowFrames_;
  windowMisses_ += frameMs > budget ? 1 : 0;
  if (atSlowTop && fullRateWouldHold(frameMs)) {
    change = Change::FullRate;
  } else if (frameMs > budget * settings_.lowerAbove) {
    fastFrames_ = 0;
    ++slowFrames_;
    slowAverage_ += (frameMs - slowAverage_) / slowFrames_;
    if (slowFrames_ >= settings_.lowerAfterFrames && scale_ > floor) {
      const double aim = aimedScale(budget * settings_.aimBelow);
      const float stepsDown =
          std::max(1.0f, std::ceil((scale_ - static_cast<float>(aim)) / step - 1e-4f));
      lastScale_ = scale_;
      lastAverage_ = slowAverage_;
      scale_ = std::max(floor, scale_ - stepsDown * step);
      change = Change::Lower;
    } else if (slowFrames_ >= settings_.lowerAfterFrames && halvesRateNext()) {
      change = Change::HalveRate;
    }
  } else {
    // A fast frame breaks a run of slow ones.
    slowFrames_ = 0;
    slowAverage_ = 0.0;
    if (frameMs < budget * settings_.raiseBelow) {
      ++fastFrames_;
      if (fastFrames_ >= raiseAfter() && scale_ < ceiling) {
        lastScale_ = 0.0f;  // the earlier measurement no longer describes the frames
        // Back onto the grid from a floor that lies off it.
        const float up = std::floor((scale_ + step) / step + 1e-4f) * step;
        scale_ = std::min(ceiling, up);
        change = Change::Raise;
      }
    } else {
      fastFrames_ = 0;
    }
  }
  if (change == Change::None) {
    // The stretch's misses count as they come: once there are enough, waiting for the end of
    // the stretch would only stutter longer.
    const bool holding = scale_ <= settings_.holdBelow + 1e-4f;
    const int misses = holding ? settings_.holdMisses : settings_.missesToLower;
    if (windowMisses_ >= misses && scale_ > floor) {
      scale_ = std::max(floor, scale_ - step);
      change = Change::Lower;
      stutter = true;
      if (holding) {
        // The size above stuttered: going back to it takes longer each time, so the picture
        // does not pump between two sizes of which only the smaller holds.
        raiseBackoff_ = std::min(raiseBackoff_ * 2, kMaxRaiseBackoff);
      }
    } else if (windowMisses_ >= misses && halvesRateNext()) {
      change = Change::HalveRate;
      stutter = true;
    } else if (windowFrames_ >= settings_.missWindowFrames) {
      windowFrames_ = 0;
      windowMisses_ = 0;
    }
  }
  if (change == Change::HalveRate) {
    setInterval(settings_.slowInterval);
    if (returnedToFullRate_) {
      // The full rate came back and did not hold: the next try waits longer, as for a size.
      raiseBackoff_ = std::min(raiseBackoff_ * 2, kMaxRaiseBackoff);
    }
  } else if (change == Change::FullRate) {
    setInterval(1);
    returnedToFullRate_ = true;
  }
  if (change == Change::None) {
    return false;
  }
  const double rate = 1000.0 / frameBudgetMs();
  char line[200];
  if (change == Change::HalveRate && stutter) {
    std::snprintf(line, sizeof(line),
                  "%.0f frames per second, the 3D scene kept at %.0f%% of the window: %d of the "
                  "last %d frames took over the %.1f ms budget",
                  rate, scale_ * 100.0f, windowMisses_, windowFrames_, budget);
  } else if (change == Change::HalveRate) {
    std::snprintf(line, sizeof(line),
                  "%.0f frames per second, the 3D scene kept at %.0f%% of the window: %d frames "
                  "took %.1f ms on average, over the %.1f ms budget",
                  rate, scale_ * 100.0f, slowFrames_, slowAverage_, budget);
  } else if (change == Change::FullRate) {
    std::snprintf(line, sizeof(line),
                  "%.0f frames per second again, the 3D scene at %.0f%% of the window: %d frames "
                  "would have held its %.1f ms budget",
                  rate, scale_ * 100.0f, raiseAfter(), settings_.budgetMs);
  } else if (stutter) {
    std::snprintf(line, sizeof(line),
                  "3D scene drawn at %.0f%% of the window: %d of the last %d frames took over "
                  "the %.1f ms budget",
                  scale_ * 100.0f, windowMisses_, windowFrames_, budget);
  } else if (change == Change::Lower) {
    std::snprintf(line, sizeof(line),
                  "3D scene drawn at %.0f%% of the window: %d frames took %.1f ms on average, "
                  "over the %.1f ms budget",
                  scale_ * 100.0f, slowFrames_, slowAverage_, budget);
  } else {
    std::snprintf(line, sizeof(line),
                  "3D scene drawn at %.0f%% of the window: %d frames well under the %.1f ms "
                  "budget",
                  scale_ * 100.0f, fastFrames_, budget);
  }
  why_ = line;
  startOver();
  return true;
}

}  // namespace engine
