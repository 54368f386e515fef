/*
 * Counts beats and turns the counts into two values on separate timers. start() subscribes both
 * handlers; each beat then raises both counters, and update() uses and clears each counter when
 * its own timer runs out, so emptying one leaves the other counting. The spectrum handler keeps no
 * state and only draws. Without a detector the timers still run, on counts of zero.
 */
#include "audio/beat_detection.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/audio/beat_detector.h"
#include "engine/debug_lines.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

std::string BeatDetection::defaultFormat(float value) {
  if (std::isnan(value)) {
    return "NaN";
  }
  // printf would write these as "inf" and "-inf", so the words are chosen here.
  if (std::isinf(value)) {
    return value > 0.0f ? "Infinity" : "-Infinity";
  }
  char text[32];
  std::snprintf(text, sizeof(text), "%.7g", static_cast<double>(value));
  return text;
}

void BeatDetection::start() {
  auto* detector = scene().findObjectOfType<engine::BeatDetector>();
  if (detector == nullptr) {
    scene().log().warning("BeatDetection: no beat detector in the scene; nothing is counted");
    return;
  }
  beatSubscription_ = detector->subscribeBeat([this] { onOnbeatDetected(); });
  spectrumSubscription_ =
      detector->subscribeSpectrum([this](const std::vector<float>& s) { onSpectrum(s); });
}

void BeatDetection::onOnbeatDetected() {
  bpmCalc += 1.0f;
  spdCalc += 1.0f;
}

void BeatDetection::update() {
  const float dt = scene().time().deltaTime;
  _timer += dt;
  _timer2 += dt;
  if (_timer >= 1.0f) {
    // With SpeedTime at 5, ten beats since the last renewal give a speed of 2.
    speed = spdCalc / SpeedTime;
    _timer = 0.0f;
    spdCalc = 0.0f;
  }
  // Every second in a log would drown it; the development view shows it instead.
  if (speedText_.empty() || std::bit_cast<std::uint32_t>(speed) != speedBits_) {
    // The empty test forces the first write: speedBits_ starts as 0, which are also the bits of
    // 0.0f, so a first speed of zero would otherwise count as already shown.
    speedText_ = "Speed: " + defaultFormat(speed);
    speedBits_ = std::bit_cast<std::uint32_t>(speed);
  }
  engine::DebugLines::of(scene().engine()).setReadout(kSpeedReadout, speedText_);
  if (_timer2 >= 60.0f) {
    BPM = bpmCalc / 60.0f;
    _timer2 = 0.0f;
    bpmCalc = 0.0f;
    scene().log().info("BPM: " + defaultFormat(BPM));
  }
}

void BeatDetection::onSpectrum(const std::vector<float>& spectrum) {
  engine::DebugLines& view = engine::DebugLines::of(scene().engine());
  for (size_t i = 0; i < spectrum.size(); ++i) {
    const auto x = static_cast<float>(i);
    // A NaN or infinite band is drawn with no height, so the other bands keep their places.
    const float y = std::isfinite(spectrum[i]) ? spectrum[i] : 0.0f;
    view.drawLine({x, 0.0f, 0.0f}, {x, y, 0.0f});
  }
}
