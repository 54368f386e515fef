#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/hook_list.h"

// Development aid: counts the beat detector's beats, shows a speed value (renewed every second)
// as the readout "Speed: ..." of the development view (F3), writes a beat value every minute to
// the log, and draws the spectrum as lines in the development view. Nothing in the game reads
// its values.
class BeatDetection : public engine::Component {
 public:
  float BPM = 100.0f;      // the last beat value written
  float speed = 0.01f;     // the last speed value written
  float _timer = 0.0f;     // seconds since the last speed value
  float _timer2 = 0.0f;    // seconds since the last beat value
  float bpmCalc = 0.0f;    // beats counted for the beat value
  float spdCalc = 0.0f;    // beats counted for the speed value
  float SpeedTime = 5.0f;  // divisor of the speed value

  // Name of the speed readout in the development view.
  static constexpr const char* kSpeedReadout = "BeatSpeed";

  // Handler of the beat event.
  void onOnbeatDetected();
  // Handler of the spectrum event: one level per band.
  void onSpectrum(const std::vector<float>& spectrum);

  void start() override;
  void update() override;

  // A float as the log shows it: the shortest form with up to seven significant digits
  // ("0.8", "100", "0.01").
  static std::string defaultFormat(float value);

 private:
  engine::HookHandle beatSubscription_;
  engine::HookHandle spectrumSubscription_;
  // The readout's text, written again only when the speed has changed (once a second).
  std::string speedText_;
  std::uint32_t speedBits_ = 0;  // the speed it shows, bit for bit (-0 and NaN included)
};
