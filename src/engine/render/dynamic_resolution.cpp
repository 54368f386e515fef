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

bool DynamicResolution::addFrame(double frameMs) {
  if (!std::isfinite(frameMs) || frameMs < 0.0) {
    return false;
  }
  // One hitch (a scene load, a file read) must not count as much as a run of slow frames.
  frameMs = std::min(frameMs, settings_.budgetMs * 3.0);
  if (settle_ > 0) {
    --settle_;
    return false;
  }
  const double budget = settings_.budgetMs;
  const float step = std::max(settings_.step, 0.01f);  // of a step down
  bool changed = false;
  bool stutter = false;
  const float before = scale_;
  ++windowFrames_;
  windowMisses_ += frameMs > budget ? 1 : 0;
  if (frameMs > budget * settings_.lowerAbove) {
    fastFrames_ = 0;
    ++slowFrames_;
    slowAverage_ += (frameMs - slowAverage_) / slowFrames_;
    if (slowFrames_ >= settings_.lowerAfterFrames && scale_ > settings_.minScale) {
      const double aim = aimedScale(budget * settings_.aimBelow);
      const float stepsDown =
          std::max(1.0f, std::ceil((scale_ - static_cast<float>(aim)) / step - 1e-4f));
      lastScale_ = scale_;
      lastAverage_ = slowAverage_;
      scale_ = std::max(settings_.minScale, scale_ - stepsDown * step);
      changed = true;
    }
  } else {
    // A fast frame breaks a run of slow ones.
    slowFrames_ = 0;
    slowAverage_ = 0.0;
    if (frameMs < budget * settings_.raiseBelow) {
      ++fastFrames_;
      if (fastFrames_ >= raiseAfter() && scale_ < settings_.maxScale) {
        lastScale_ = 0.0f;  // the earlier measurement no longer describes the frames
        // Back onto the grid from a floor that lies off it.
        const float up = std::floor((scale_ + step) / step + 1e-4f) * step;
        scale_ = std::min(settings_.maxScale, up);
        changed = true;
      }
    } else {
      fastFrames_ = 0;
    }
  }
  if (!changed) {
    // The stretch's misses count as they come: once there are enough, waiting for the end of
    // the stretch would only stutter longer.
    const bool holding = scale_ <= settings_.holdBelow + 1e-4f;
    const int misses = holding ? settings_.holdMisses : settings_.missesToLower;
    if (windowMisses_ >= misses && scale_ > settings_.minScale) {
      scale_ = std::max(settings_.minScale, scale_ - step);
      changed = true;
      stutter = true;
      if (holding) {
        // The size above stuttered: going back to it takes longer each time, so the picture
        // does not pump between two sizes of which only the smaller holds.
        raiseBackoff_ = std::min(raiseBackoff_ * 2, kMaxRaiseBackoff);
      }
    } else if (windowFrames_ >= settings_.missWindowFrames) {
      windowFrames_ = 0;
      windowMisses_ = 0;
    }
  }
  if (changed) {
    char line[160];
    if (stutter) {
      std::snprintf(line, sizeof(line),
                    "3D scene drawn at %.0f%% of the window: %d of the last %d frames took over "
                    "the %.1f ms budget",
                    scale_ * 100.0f, windowMisses_, windowFrames_, budget);
    } else if (scale_ < before) {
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
    slowFrames_ = 0;
    fastFrames_ = 0;
    windowFrames_ = 0;
    windowMisses_ = 0;
    slowAverage_ = 0.0;
    settle_ = settings_.settleFrames;
  }
  return changed;
}

}  // namespace engine
