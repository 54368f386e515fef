#pragma once

#include <future>
#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Log;
class Scene;
}  // namespace engine

class LoadingOverlay;

namespace content {

// The menu's quiet built-in loop on source (on the Music volume): composed in the background
// on the first launch and kept in the data folder (cachePath), it fades in once ready. Its
// object is kept across scene loads from the start: when the menu loads another scene the loop
// fades out over kFadeOutSeconds through the loading screen and goes away once the new scene
// is in. Without a sound system nothing plays.
class MenuMusic : public engine::Component {
 public:
  engine::AudioSource* source = nullptr;  // on this component's object
  std::string cachePath;                  // the loop's WAV; empty: composed every time
  // The fade-in's time (it rises over five times this, as the run's fades do).
  static constexpr float kFadeInTime = 0.3f;
  static constexpr float kFadeOutSeconds = 1.2f;

  void start() override;
  void update() override;
  // Waits for a composition still running, which writes the clip this component played.
  void onDestroy() override;

  // A scene load began and the loop is fading out.
  bool leaving() const { return leaving_; }

  // The loop's clip: the cached WAV when it holds the loop, else composed (and cached when
  // cachePath is writable). Any thread; log is thread-safe.
  static void loadLoop(engine::AudioClip& clip, const std::string& cachePath, engine::Log& log);

 private:
  engine::Routine fadeInWhenReady();

  std::shared_ptr<engine::AudioClip> clip_;  // shared with the composition while it runs
  std::future<void> composing_;
  engine::RoutineHandle fade_;
  const LoadingOverlay* arrivedWith_ = nullptr;  // the overlay that brought the menu in
  const engine::Scene* home_ = nullptr;          // the menu's scene
  bool leaving_ = false;
};

}  // namespace content
