#pragma once

#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {
class AudioSource;
class Image;
class Text;
}  // namespace engine

namespace content {

// Shows how loud a source is: every frame the root mean square of its latest output samples
// goes into a label ("RMS 0.354") and a bar, and once per logInterval seconds of game time
// into the log ("PlatformCheck rms=0.354") so a test can follow the level over a run.
class RmsMeter : public engine::Component {
 public:
  engine::AudioSource* source = nullptr;  // required
  engine::Text* readout = nullptr;        // optional
  engine::Image* bar = nullptr;           // optional; its fill is rms / fullScale
  engine::Text* levelLabel = nullptr;     // optional: "LOUD" above loudThreshold, else "quiet"
  float loudThreshold = 0.15f;            // RMS
  float fullScale = 0.5f;                 // RMS of a full bar
  int sampleCount = 256;                  // samples per reading, of channel 0
  float logInterval = 1.0f;               // seconds; 0 = no log lines
  std::string logPrefix = "PlatformCheck";

  // The latest reading (0 before the first update).
  float rms() const { return rms_; }

  void update() override;

 private:
  std::vector<float> samples_;
  float rms_ = 0.0f;
  float sinceLog_ = 0.0f;
};

}  // namespace content
