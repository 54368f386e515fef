/*
 * Runs a single fetch: send() checks the location and the file, then hands the path to the
 * backend, and the other methods only read the outcome. Once sent, a null clip_ means the fetch
 * failed early or was released; otherwise the clip's own load state decides. Decoding finishes
 * without telling the request, so callers have to poll.
 */
#include "engine/audio/audio_clip_request.h"

#include "engine/audio/audio_backend.h"
#include "engine/audio/clip_loader.h"
#include "engine/engine.h"

namespace engine {

AudioClipRequest::AudioClipRequest(Engine& engine, std::string location)
    : AudioClipRequest(engine.services().get<AudioBackend>(), std::move(location)) {}

AudioClipRequest::AudioClipRequest(AudioBackend* backend, std::string location)
    : backend_(backend), location_(std::move(location)) {}

std::string AudioClipRequest::pathFromLocation(std::string_view location, std::string* error) {
  auto fail = [&](std::string why) {
    if (error != nullptr) {
      *error = std::move(why);
    }
    return std::string();
  };
  if (location.substr(0, kFilePrefix.size()) != kFilePrefix) {
    return fail("unsupported location \"" + std::string(location) +
                "\": only file:/// followed by an absolute path can be fetched");
  }
  std::string path(location.substr(kFilePrefix.size()));
  if (path.empty() || path.front() != '/') {
    return fail("location \"" + std::string(location) +
                "\" does not hold an absolute path after file:///");
  }
  return path;
}

void AudioClipRequest::send() {
  if (sent_) {
    return;
  }
  // Set before the checks, so a fetch that fails in them also reads as done and cannot be sent
  // again.
  sent_ = true;
  if (backend_ == nullptr) {
    error_ = "cannot fetch \"" + location_ + "\": no audio backend";
    return;
  }
  std::string why;
  const std::string path = pathFromLocation(location_, &why);
  if (path.empty()) {
    error_ = "cannot fetch: " + why;
    return;
  }
  // Checked here as well as by the loader so the common mistakes fail at once.
  if (std::string problem = checkAudioFilePath(path); !problem.empty()) {
    error_ = "cannot fetch \"" + location_ + "\": " + problem;
    return;
  }
  clip_ = backend_->loadClip(path);
  if (!clip_) {
    error_ = "cannot fetch \"" + location_ + "\": the audio backend refused it";
  }
}

bool AudioClipRequest::isDone() const {
  if (!sent_) {
    return false;
  }
  return !clip_ || clip_->loadState() != AudioClip::LoadState::Loading;
}

bool AudioClipRequest::hasError() const {
  if (!sent_) {
    return false;
  }
  if (!clip_) {
    return true;
  }
  return clip_->loadState() == AudioClip::LoadState::Failed;
}

std::string AudioClipRequest::error() const {
  // Holds failures from send() and the release text. A decoding failure comes later, so its
  // message is put together from the clip on demand.
  if (!error_.empty()) {
    return error_;
  }
  if (clip_ && clip_->loadState() == AudioClip::LoadState::Failed) {
    return "cannot decode \"" + location_ + "\": " + clip_->error();
  }
  return {};
}

std::shared_ptr<AudioClip> AudioClipRequest::clip() const {
  return clip_ && clip_->isLoaded() ? clip_ : nullptr;
}

// Drops only this request's reference, so a clip already handed out stays valid. An earlier error
// is kept, and marking the request as sent stops a later send() from starting a fetch.
void AudioClipRequest::release() {
  clip_.reset();
  if (error_.empty()) {
    error_ = "request for \"" + location_ + "\" was released";
  }
  sent_ = true;
}

}  // namespace engine
