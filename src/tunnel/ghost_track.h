#pragma once

#include <cstddef>
#include <optional>
#include <vector>

// A run as its ghost replays it: where the vehicle was along the tube and about its axis, at a
// fixed rate of run time (the time the run moved; a pause or the end panel stops its clock).
class GhostTrack {
 public:
  // Samples per second of run time.
  static constexpr int kSampleRate = 10;
  // Four hours of run; a longer run's ghost ends there.
  static constexpr size_t kMaxSamples = size_t{4} * 3600 * kSampleRate;

  struct Sample {
    float distance = 0.0f;  // the run's distance (half the path travelled), as the HUD shows it
    float angle = 0.0f;     // degrees about the tube's axis, [0, 360)
  };

  GhostTrack() = default;
  explicit GhostTrack(std::vector<Sample> samples);

  // The run at `seconds` of run time (never less than the last call's): adds every sample due
  // since the last call, interpolated between the two calls. The first call stands for time 0.
  // A NaN or infinite value is left out (the last good one stands in).
  void record(float seconds, float distance, float angle);
  // The ghost at `seconds`: interpolated between samples, held at the last one after the end;
  // nothing for an empty track.
  std::optional<Sample> at(float seconds) const;
  // Seconds of run covered by the samples.
  float duration() const;
  const std::vector<Sample>& samples() const { return samples_; }
  bool empty() const { return samples_.empty(); }

 private:
  std::vector<Sample> samples_;
  float lastSeconds_ = 0.0f;
  Sample last_;
};

// Degrees into [0, 360); NaN stays NaN.
float wrapDegrees(float degrees);
// From a to b by fraction f the short way round, in [0, 360).
float lerpDegrees(float a, float b, float f);
