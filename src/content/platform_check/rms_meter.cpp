/*
 * Takes one reading of the source's output per frame and feeds it to whichever displays are set
 * and, at intervals, to the log.
 */
#include "content/platform_check/rms_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/audio_source.h"
#include "engine/audio/sample_level.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content {

void RmsMeter::update() {
  if (source == nullptr) return;
  // Zero or negative counts become 1, so the buffer is not empty.
  const int n = std::max(sampleCount, 1);
  samples_.resize(static_cast<size_t>(n));
  source->getOutputData(samples_.data(), n, 0);
  rms_ = engine::rms(samples_);

  char text[64];
  if (readout != nullptr) {
    std::snprintf(text, sizeof text, "RMS %.3f", rms_);
    readout->text = text;
  }
  if (bar != nullptr && fullScale > 0.0f) bar->setFillAmount(rms_ / fullScale);
  if (levelLabel != nullptr) {
    levelLabel->text = rms_ > loudThreshold ? "<color=#FF2E88><b>LOUD</b></color>"
                                            : "<color=#8D9CC6>quiet</color>";
  }
  if (logInterval > 0.0f) {
    sinceLog_ += scene().time().deltaTime;
    if (sinceLog_ >= logInterval) {
      // Keeping the remainder stops the log from drifting: 1.02 s at an interval of 1 carries 0.02
      // over, while a 3.5 s frame logs once and keeps 0.5.
      sinceLog_ = std::fmod(sinceLog_, logInterval);
      std::snprintf(text, sizeof text, " rms=%.3f", rms_);
      scene().log().info(logPrefix + text);
    }
  }
}

}  // namespace content
