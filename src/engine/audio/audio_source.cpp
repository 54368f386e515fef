/*
 * Drives one backend voice on behalf of a component. The voice is created lazily by ensureVoice(),
 * and volume, loop and bus are kept in members as well, so setters work before it exists and their
 * values are handed over on creation. Playback state is not mirrored here: isPlaying(), isPaused()
 * and time() ask the backend. startTime_ holds a position only while the voice is stopped, and
 * play() consumes it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/scene.h"

namespace engine {

namespace {
float sanitizeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }
}  // namespace

AudioSource::~AudioSource() { releaseVoice(); }

// Const because it only fills mutable members. Without a backend it looks again on the next call,
// so one registered later is picked up, while the warning is logged once.
bool AudioSource::ensureVoice() const {
  if (voice_ != 0) {
    return true;
  }
  // Keeps a late play() or playOneShot() from creating a new voice after onDestroy() has released
  // the old one.
  if (destroyed_) {
    return false;
  }
  if (backend_ == nullptr) {
    backend_ = scene().engine().services().get<AudioBackend>();
    if (backend_ == nullptr) {
      if (!missingReported_) {
        missingReported_ = true;
        scene().log().warning("AudioSource on \"" + gameObject().name() +
                              "\": no audio backend registered; the source stays silent");
      }
      return false;
    }
  }
  voice_ = backend_->createVoice();
  backend_->setVolume(voice_, volume_);
  backend_->setLoop(voice_, loop_);
  backend_->setVoiceBus(voice_, bus_);
  return voice_ != 0;
}

void AudioSource::releaseVoice() {
  if (backend_ != nullptr && voice_ != 0) {
    backend_->destroyVoice(voice_);
  }
  // Zeroing the id makes a second release harmless, as when the destructor follows onDestroy().
  voice_ = 0;
}

void AudioSource::awake() { ensureVoice(); }

void AudioSource::start() {
  if (playOnAwake && clip_) {
    play();
  }
}

void AudioSource::onDestroy() {
  releaseVoice();
  destroyed_ = true;
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
  // Setting the same clip again must not interrupt it or lose a pending start time.
  if (clip == clip_) {
    return;
  }
  if (voice_ != 0) {
    backend_->stop(voice_);
  }
  clip_ = std::move(clip);
  startTime_ = 0.0f;
}

void AudioSource::play() {
  if (!clip_ || !ensureVoice()) {
    return;
  }
  // The start time serves one play: after setTime(3) on a stopped source, the next play() begins
  // at 3 s and the one after it at 0.
  const float start = startTime_;
  startTime_ = 0.0f;
  if (clip_->loadState() == AudioClip::LoadState::Failed) {
    scene().log().warning("AudioSource on \"" + gameObject().name() + "\": cannot play \"" +
                          clip_->name() + "\": " + clip_->error());
    backend_->stop(voice_);
    return;
  }
  backend_->play(voice_, clip_, start);
}

void AudioSource::pause() {
  if (voice_ != 0) {
    backend_->pause(voice_);
  }
}

void AudioSource::unPause() {
  if (voice_ != 0) {
    backend_->resume(voice_);
  }
}

void AudioSource::stop() {
  startTime_ = 0.0f;
  if (voice_ != 0) {
    backend_->stop(voice_);
  }
}

bool AudioSource::isPlaying() const {
  return voice_ != 0 && backend_->state(voice_) == VoiceState::Playing;
}

bool AudioSource::isPaused() const {
  return voice_ != 0 && backend_->state(voice_) == VoiceState::Paused;
}

void AudioSource::setVolume(float volume) {
  volume_ = sanitizeVolume(volume);
  if (voice_ != 0) {
    backend_->setVolume(voice_, volume_);
  }
}

void AudioSource::setLoop(bool loop) {
  loop_ = loop;
  if (voice_ != 0) {
    backend_->setLoop(voice_, loop_);
  }
}

void AudioSource::setBus(AudioBus bus) {
  bus_ = bus;
  if (voice_ != 0) {
    backend_->setVoiceBus(voice_, bus_);
  }
}

float AudioSource::time() const {
  if (voice_ == 0 || backend_->state(voice_) == VoiceState::Stopped) {
    return startTime_;
  }
  return static_cast<float>(backend_->position(voice_));
}

void AudioSource::setTime(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0.0f) {
    seconds = 0.0f;
  }
  // A clip still loading has no length to clamp to, so only the lower bound applies. With a loaded
  // 10 s clip, 12 becomes 10.
  if (clip_ && clip_->isLoaded()) {
    seconds = std::min(seconds, clip_->length());
  }
  if (voice_ != 0 && backend_->state(voice_) != VoiceState::Stopped) {
    backend_->seek(voice_, seconds);
  } else {
    startTime_ = seconds;
  }
}

void AudioSource::getOutputData(float* samples, int n, int channel) const {
  if (samples == nullptr || n <= 0) {
    return;
  }
  if (!isPlaying()) {
    std::fill_n(samples, n, 0.0f);
    return;
  }
  backend_->voiceOutput(voice_, samples, n, channel);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip || !ensureVoice()) {
    return;
  }
  // The gain is fixed at this moment: volume 0.5 with scale 0.5 plays at 0.25, whatever
  // setVolume() does later.
  backend_->playOneShot(std::move(clip), volume_ * sanitizeVolume(volumeScale));
}

}  // namespace engine
