/*
 * Picks the music once at start, then mirrors the playback position each frame. A file location
 * goes through the fetch coroutine, anything else straight to the tone; both paths, and a failed
 * load, end in playClip, which captions, logs and loops the clip. Without a source, neither start
 * nor update does anything.
 */
#include "content/platform_check/platform_check_music.h"

#include <cstdio>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "progression/pref_keys.h"

namespace content {

void PlatformCheckMusic::start() {
  if (source == nullptr) return;
  // This launch's --track first, else the track chosen for the runs.
  const engine::LaunchOptions& launch = scene().engine().launch();
  // The name below is chosen by the same test, so location and name come from the same place.
  const std::string location =
      launch.track.empty() ? PrefKeys::read(scene().prefs(), PrefKeys::kTToUse) : launch.track;
  if (location.rfind(engine::AudioClipRequest::kFilePrefix, 0) == 0) {
    const std::string name = launch.track.empty()
                                 ? PrefKeys::read(scene().prefs(), PrefKeys::kTToUseName)
                                 : launch.trackName;
    if (caption != nullptr) caption->text = "<color=#8D9CC6>Loading " + name + " ...</color>";
    startRoutine(fetch(location, name));
    return;
  }
  playClip(tone, toneCaption);
}

// Both strings are taken by value because name is still needed after the coroutine has been
// suspended.
engine::Routine PlatformCheckMusic::fetch(std::string location, std::string name) {
  request_ = std::make_unique<engine::AudioClipRequest>(scene().engine(), location);
  request_->send();
  co_await engine::until([this] { return request_->isDone(); });
  if (request_->hasError()) {
    scene().log().warning("PlatformCheck: the chosen track cannot be played (" + request_->error() +
                          "); playing the tone instead");
    playClip(tone, toneCaption);
  } else {
    playClip(request_->clip(), "▶ " + name);
  }
  request_.reset();
}

void PlatformCheckMusic::playClip(std::shared_ptr<engine::AudioClip> clip,
                                  const std::string& what) {
  if (caption != nullptr) caption->text = what;
  if (clip == nullptr) return;
  char length[32];
  std::snprintf(length, sizeof length, "%.1f", clip->length());
  // The name and length must be read before the move below empties clip.
  scene().log().info("PlatformCheck plays " + clip->name() + " (" + length + " s, looping)");
  source->setClip(std::move(clip));
  source->setLoop(true);
  source->play();
}

void PlatformCheckMusic::update() {
  if (source == nullptr || source->clip() == nullptr) return;
  const float length = source->clip()->length();
  // The length check avoids dividing by zero; 1 s into a 4 s clip fills 0.25.
  if (loopRing != nullptr && length > 0.0f) loopRing->setFillAmount(source->time() / length);
}

}  // namespace content
