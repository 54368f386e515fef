#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "progression/game_state.h"

namespace engine {
class CanvasGroup;
class Engine;
class Image;
class SceneLoad;
class Slider;
class Text;
}  // namespace engine

// A look of the loading overlay: its hint lists and timings.
struct LoadingOverlayStyle {
  std::string name;
  std::vector<std::string> spanishHints;
  std::vector<std::string> englishHints;
  float hintSeconds = 3.0f;  // a new hint after this many seconds
  float minSeconds = 0.3f;   // shown at least this long, however fast the scene loads
  float fadeSeconds = 0.3f;  // fade out once the new scene is in
};

// The overlay's styles by name; nullptr for a name it does not know.
const LoadingOverlayStyle* findLoadingOverlayStyle(const std::string& name);

// Covers the screen while a scene loads in the background: it lives among the kept objects,
// holds the new scene back until it has shown for its style's minimum time, lets it in, fades
// out and removes itself. One overlay at a time: a request while one is loading is ignored.
class LoadingOverlay : public engine::Component {
 public:
  // Style of the overlays created from now on.
  static std::string& templateName;
  static constexpr const char* kVirtualStyle = GameState::kVirtualLoadingStyle;
  // The title's width in reference units: inside the progress ring (260 across, 10 thick).
  static constexpr float kTitleWidth = 216.0f;

  // Creates an overlay in the style named templateName and starts loading sceneName. nullptr
  // (logged) for an unknown scene or while another overlay is loading.
  static LoadingOverlay* LoadScene(engine::Engine& engine, const std::string& sceneName);
  // The overlay on screen, if any.
  static LoadingOverlay* current(engine::Engine& engine);

  // Widgets, set when the overlay is built.
  engine::Text* descriptionText = nullptr;
  engine::Text* secondLineText = nullptr;
  engine::Text* hintText = nullptr;
  engine::Text* percentText = nullptr;
  engine::Image* barFill = nullptr;
  engine::Slider* slider = nullptr;  // the load's progress, 0 .. 1
  engine::Image* radial = nullptr;   // fills as far as the slider
  engine::CanvasGroup* group = nullptr;

  // The bilingual lines and the first hint, in the language of "Language".
  void start() override;
  void update() override;
  void onDestroy() override;

  const LoadingOverlayStyle& style() const { return style_; }
  const std::string& sceneName() const { return sceneName_; }
  bool spanish() const { return spanish_; }
  // Progress shown, 0 .. 1.
  float shownProgress() const { return shown_; }
  // The new scene is in and the overlay is fading (it no longer takes pointer input).
  bool fading() const { return fading_; }
  // Takes a new hint from the list of the overlay's language (cosmetic random source).
  void nextHint();

 private:
  void showProgress(float p);
  void finishLoad();

  LoadingOverlayStyle style_;
  std::string sceneName_;
  std::shared_ptr<engine::SceneLoad> load_;
  bool spanish_ = false;
  float elapsed_ = 0.0f;
  float hintElapsed_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  float shown_ = 0.0f;
  bool fading_ = false;
  bool reported_ = false;
};
