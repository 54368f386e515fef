#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace testing_support {

// A mono test signal: short percussive clicks (a decaying noise burst with a 2 kHz ring) at the
// given times in seconds, over a steady low hum that must not count as a beat.
struct ClickTrack {
  int rate = 44100;
  std::vector<double> clicks;  // seconds, ascending
  std::vector<float> samples;
};

inline ClickTrack makeClickTrack(const std::vector<double>& clickTimes, double seconds,
                                 int rate = 44100, float hum = 0.08f) {
  ClickTrack t;
  t.rate = rate;
  t.clicks = clickTimes;
  const auto n = static_cast<size_t>(seconds * rate);
  t.samples.assign(n, 0.0f);
  const double fadeIn = 0.3 * rate;  // the hum creeps in: its start is no beat
  for (size_t i = 0; i < n; ++i) {
    const double gain = std::min(1.0, static_cast<double>(i) / fadeIn);
    t.samples[i] =
        hum * static_cast<float>(gain * std::sin(2.0 * std::numbers::pi * 110.0 * i / rate));
  }
  uint32_t noise = 12345u;
  for (double at : clickTimes) {
    const auto start = static_cast<size_t>(at * rate);
    const auto length = static_cast<size_t>(0.03 * rate);
    for (size_t k = 0; k < length && start + k < n; ++k) {
      noise = noise * 1664525u + 1013904223u;  // a small fixed generator: the same every run
      const double white =
          static_cast<double>(noise >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
      const double time = static_cast<double>(k) / rate;
      const double envelope = std::exp(-time / 0.006);
      const double ring = std::sin(2.0 * std::numbers::pi * 2000.0 * time);
      t.samples[start + k] += static_cast<float>(0.7 * envelope * (0.6 * white + 0.4 * ring));
    }
  }
  return t;
}

// Clicks at 120 beats a minute with a tempo change half-way and a few irregular gaps.
inline std::vector<double> varyingClickTimes() {
  std::vector<double> times;
  double t = 0.5;
  for (int i = 0; i < 8; ++i, t += 0.5) times.push_back(t);
  for (int i = 0; i < 8; ++i, t += 0.37) times.push_back(t);
  for (double gap : {0.9, 0.25, 0.61, 0.44, 1.2, 0.3}) {
    t += gap;
    times.push_back(t);
  }
  return times;
}

}  // namespace testing_support
