#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/component.h"

namespace engine {
class Animator;
class SceneLoad;
class Text;
class Transform;
}  // namespace engine

// A self-contained loading screen kept across scene changes: a bar and a percentage while a
// background load runs, at least MIN_TIME_TO_SHOW seconds on screen, then a fade out ("Hide").
// Only one exists: a second one removes itself when it is created.
class LoadingScreen : public engine::Component {
 public:
  static LoadingScreen* Instance;
  static constexpr float MIN_TIME_TO_SHOW = 1.0f;  // seconds

  std::shared_ptr<engine::SceneLoad> currentLoadingOperation;
  bool isLoading = false;
  engine::Transform* barFillRectTransform = nullptr;  // scaled along x by the progress
  glm::vec3 barFillLocalScale{1.0f};
  engine::Text* percentLoadedText = nullptr;
  float timeElapsed = 0.0f;
  engine::Animator* animator = nullptr;  // triggers "Show" and "Hide"
  bool didTriggerFadeOutAnimation = false;

  void awake() override;
  void update() override;
  void onDestroy() override;

  // Shows the screen for the load and holds its scene back.
  void Show(std::shared_ptr<engine::SceneLoad> load);
  // Fill scale x = progress; label = the smallest whole number not below progress × 100, "%".
  void SetProgress(float progress);
  void Hide();
};
