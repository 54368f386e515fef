#pragma once

#include <string>

#include "engine/component.h"

// A control's way into the loading screen: loads a scene in the background behind it.
class SceneTransitioner : public engine::Component {
 public:
  // Nothing happens (logged) for an unknown scene or when no loading screen exists.
  void Transition(const std::string& SceneName);
};
