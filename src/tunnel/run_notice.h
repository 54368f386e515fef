#pragma once

#include <string>

#include "engine/component.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

// A short message over the run's display (a chosen song that cannot be played), up for a few
// seconds of play. It lives on the display, so while the display is hidden (a pause, the end
// panel) the message waits there instead of running out unseen.
class RunNotice : public engine::Component {
 public:
  engine::GameObject* panel = nullptr;  // shown while a message is up
  engine::Text* label = nullptr;
  static constexpr float kDefaultSeconds = 8.0f;
  float seconds = kDefaultSeconds;  // of game time the message stays up

  // Shows text, replacing a message already up; may be called before this component starts.
  void show(const std::string& text);
  bool showing() const { return left_ > 0.0f; }
  void update() override;

 private:
  float left_ = 0.0f;
};
