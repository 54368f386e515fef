#pragma once

#include <string>

#include "engine/component.h"

// Scene changes through the loading overlay in its "Stock_Style_Virtual" look.
class LoadScene : public engine::Component {
 public:
  // False (logged) when the load did not start: an unknown scene, or another load under way.
  bool loadScene(const std::string& SceneName);
};

// The start scene's one job: the overlay loads "MainMenu" as soon as the scene starts.
class AwakeLoadScene : public engine::Component {
 public:
  static constexpr const char* kMainMenu = "MainMenu";
  void start() override;
};

// Bound to a control: the overlay loads sceneName in whatever look it has now.
class LoadSceneOnClick : public engine::Component {
 public:
  std::string sceneName;
  void onClick();
};

// Bound to a control: opens url in the system's browser (a failure is logged).
class OpenUrlOnClick : public engine::Component {
 public:
  std::string url;
  void onClick();
};
