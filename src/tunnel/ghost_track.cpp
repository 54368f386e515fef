/*
 * Turns positions reported at uneven times into evenly spaced samples and interpolates between
 * them on reading. Sample i stands for i / kSampleRate seconds, so no times are stored, and
 * record() and at() both depend on that spacing.
 */
#include "tunnel/ghost_track.h"

#include <cmath>

GhostTrack::GhostTrack(std::vector<Sample> samples) : samples_(std::move(samples)) {
  if (samples_.size() > kMaxSamples) {
    samples_.resize(kMaxSamples);
  }
  if (!samples_.empty()) {
    // Lets record() carry on from the last given sample.
    last_ = samples_.back();
    lastSeconds_ = duration();
  }
}

float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) {
    d += 360.0f;
  }
  // Adding 360 to a tiny negative remainder can round to exactly 360.
  return d >= 360.0f ? 0.0f : d;
}

float lerpDegrees(float a, float b, float f) {
  // From 350 to 10 the difference is -340, which becomes 20, so halfway is 0 and not 180.
  float delta = std::fmod(b - a, 360.0f);
  if (delta > 180.0f) {
    delta -= 360.0f;
  } else if (delta < -180.0f) {
    delta += 360.0f;
  }
  return wrapDegrees(a + delta * f);
}

void GhostTrack::record(float seconds, float distance, float angle) {
  Sample now{std::isfinite(distance) ? distance : last_.distance,
             std::isfinite(angle) ? wrapDegrees(angle) : last_.angle};
  if (samples_.empty()) {
    samples_.push_back(now);
    last_ = now;
    lastSeconds_ = 0.0f;
    return;
  }
  if (!std::isfinite(seconds) || seconds <= lastSeconds_) {
    return;
  }
  constexpr float kStep = 1.0f / static_cast<float>(kSampleRate);
  // One call can add several samples: after a call at 0, one at 0.25 adds those due at 0.1 and
  // 0.2, with f 0.4 and 0.8.
  while (samples_.size() < kMaxSamples) {
    const float due = static_cast<float>(samples_.size()) * kStep;
    if (due > seconds) {
      break;
    }
    const float f = (due - lastSeconds_) / (seconds - lastSeconds_);
    samples_.push_back({last_.distance + (now.distance - last_.distance) * f,
                        lerpDegrees(last_.angle, now.angle, f)});
  }
  last_ = now;
  lastSeconds_ = seconds;
}

std::optional<GhostTrack::Sample> GhostTrack::at(float seconds) const {
  if (samples_.empty()) {
    return std::nullopt;
  }
  const float position = std::isnan(seconds) ? 0.0f : seconds * kSampleRate;
  if (position <= 0.0f) {
    return samples_.front();
  }
  // Returning here keeps i + 1 a valid index below.
  if (position >= static_cast<float>(samples_.size() - 1)) {
    return samples_.back();
  }
  const size_t i = static_cast<size_t>(position);
  const float f = position - static_cast<float>(i);
  const Sample& a = samples_[i];
  const Sample& b = samples_[i + 1];
  return Sample{a.distance + (b.distance - a.distance) * f, lerpDegrees(a.angle, b.angle, f)};
}

float GhostTrack::duration() const {
  return samples_.empty()
             ? 0.0f
             : static_cast<float>(samples_.size() - 1) / static_cast<float>(kSampleRate);
}
