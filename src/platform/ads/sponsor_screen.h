#pragma once

#include <functional>

#include "engine/component.h"
#include "engine/ui/text.h"

namespace platform {

// The sponsor screen's clock: counts the video down on its label and reports the end, watched
// through or skipped.
class SponsorScreen : public engine::Component {
 public:
  float secondsLeft = 5.0f;
  engine::Text* countdown = nullptr;
  std::function<void(bool watched)> onEnd;

  void update() override;
  void skip();

 private:
  void finish(bool watched);
  bool ended_ = false;
};

}  // namespace platform
