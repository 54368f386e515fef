/*
 * Drives one persistent loading screen through a load handed to Show(). Each update copies the
 * load's progress to the bar and label, permits activation after MIN_TIME_TO_SHOW, and fires the
 * "Hide" trigger once when the load is done. Hide() is what deactivates the object and releases
 * the load.
 */
#include "menu/loading_screen.h"

#include "engine/animator/animator.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "menu/percent_text.h"

LoadingScreen* LoadingScreen::Instance = nullptr;

void LoadingScreen::awake() {
  if (Instance != nullptr && Instance != this) {
    scene().destroy(gameObject());
    return;
  }
  Instance = this;
  scene().dontDestroyOnLoad(gameObject());
  if (barFillRectTransform != nullptr) {
    // Saved before the first SetProgress(), which replaces x with the progress and writes back
    // this y and z.
    barFillLocalScale = barFillRectTransform->localScale();
    barFillRectTransform->gameObject().setActive(true);
  }
  if (percentLoadedText != nullptr) {
    percentLoadedText->gameObject().setActive(true);
  }
  animator = gameObject().getComponent<engine::Animator>();
  Hide();
}

void LoadingScreen::onDestroy() {
  // A duplicate destroyed by awake() must not clear the pointer to the screen that stays.
  if (Instance == this) {
    Instance = nullptr;
  }
}

void LoadingScreen::Show(std::shared_ptr<engine::SceneLoad> load) {
  gameObject().setActive(true);
  currentLoadingOperation = std::move(load);
  if (currentLoadingOperation) {
    currentLoadingOperation->allowSceneActivation = false;
  }
  SetProgress(0.0f);
  timeElapsed = 0.0f;
  if (animator != nullptr) {
    animator->setTrigger("Show");
  }
  isLoading = true;
  didTriggerFadeOutAnimation = false;
}

void LoadingScreen::update() {
  if (!isLoading || !currentLoadingOperation) {
    return;
  }
  SetProgress(currentLoadingOperation->progress());
  // The flag keeps the trigger from firing again, since the load is kept and this test runs on
  // later frames too.
  if (currentLoadingOperation->isDone() && !didTriggerFadeOutAnimation) {
    if (animator != nullptr) {
      animator->setTrigger("Hide");
    }
    didTriggerFadeOutAnimation = true;
  } else {
    timeElapsed += scene().time().deltaTime;
    if (timeElapsed >= MIN_TIME_TO_SHOW) {
      currentLoadingOperation->allowSceneActivation = true;
    }
  }
}

void LoadingScreen::SetProgress(float progress) {
  if (barFillRectTransform != nullptr) {
    barFillRectTransform->setLocalScale({progress, barFillLocalScale.y, barFillLocalScale.z});
  }
  if (percentLoadedText != nullptr) {
    percentLoadedText->text = percentCeil(progress);
  }
}

void LoadingScreen::Hide() {
  gameObject().setActive(false);
  isLoading = false;
  currentLoadingOperation.reset();
}
