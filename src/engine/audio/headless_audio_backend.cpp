/*
 * Renders voices in software and sums them into one mix, driven by the engine's frame hook. play()
 * either starts a voice's renderer at once or parks a clip that is still loading in waitingFor;
 * mix() begins by moving parked clips on, then renders the playing voices. Each voice's samples go
 * to its own tap before being scaled by the bus volume and added, and the clamped sum goes to
 * mixTap_, which serves the mix reads. A voice's state decides whether it is rendered, and
 * one-shots are erased here because no caller holds their id.
 */
#include "engine/audio/headless_audio_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/wav_decoder.h"
#include "engine/engine.h"

namespace engine {

namespace {
// Brings the rates into a usable range before other members are built from them: 0 channels
// becomes 1, 4000 Hz becomes 8000. The default decoder captures the streaming limit by value, so
// it does not depend on this local config.
HeadlessAudioConfig sanitized(HeadlessAudioConfig config) {
  config.frequency = std::clamp(config.frequency, 8000, 192000);
  config.channels = std::clamp(config.channels, 1, 8);
  if (!config.decoder) {
    config.decoder = [seconds = config.streamAboveSeconds](const std::string& path) {
      return decodeWavFile(path, seconds);
    };
  }
  return config;
}
}  // namespace

// Members initialise in the order the header declares them: loader_ and mixTap_ read the sanitized
// config_, and frameHook_ comes last so that onFrame() cannot run on a half-built backend.
HeadlessAudioBackend::HeadlessAudioBackend(Engine& engine, HeadlessAudioConfig config)
    : engine_(engine),
      config_(sanitized(std::move(config))),
      loader_(config_.decoder),
      mixTap_(config_.channels),
      frameHook_(engine_.addFrameHook([this] { onFrame(); })) {}

// The hook goes first, so no further frame is mixed while the loader thread is being stopped.
HeadlessAudioBackend::~HeadlessAudioBackend() {
  frameHook_.reset();
  loader_.shutdown();
}

HeadlessAudioBackend& HeadlessAudioBackend::install(Engine& engine, HeadlessAudioConfig config) {
  auto owned = std::make_unique<HeadlessAudioBackend>(engine, std::move(config));
  HeadlessAudioBackend& backend = *owned;
  engine.services().set<AudioBackend>(std::move(owned));
  return backend;
}

// Turns elapsed time into whole output frames and keeps the fraction. At 44100 Hz and a deltaTime
// of 1/64 s, 689.0625 frames are wanted: 689 are mixed and 0.0625 is carried, so the sixteenth
// such frame mixes 690. Without the carry the mix would fall behind engine time.
void HeadlessAudioBackend::onFrame() {
  const double wanted =
      engine_.time().deltaTime * static_cast<double>(config_.frequency) + frameRemainder_;
  const double whole = std::floor(wanted);
  frameRemainder_ = wanted - whole;
  mix(static_cast<int>(whole));
}

// Null for an unknown id, which the public methods treat as nothing to do or as a stopped voice.
HeadlessAudioBackend::Voice* HeadlessAudioBackend::find(VoiceId voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? nullptr : it->second.get();
}

// Settles voices whose clip has left the Loading state. mix() calls it before its frame count
// check, so this happens even on a frame too short to mix anything. A voice paused during the load
// gets its renderer started but stays Paused, since a successful start leaves the state alone.
void HeadlessAudioBackend::startWaiting() {
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& voice = *it->second;
    const AudioClip::LoadState state =
        voice.waitingFor ? voice.waitingFor->loadState() : AudioClip::LoadState::Loading;
    if (!voice.waitingFor || state == AudioClip::LoadState::Loading) {
      ++it;
      continue;
    }
    // An empty waitingFor marks the wait as over; from here seek(), position() and mix() go to the
    // renderer.
    std::shared_ptr<AudioClip> clip = std::move(voice.waitingFor);
    voice.waitingFor.reset();
    if (state == AudioClip::LoadState::Failed) {
      engine_.log().warning("Audio: cannot play \"" + clip->name() + "\": " + clip->error());
      voice.state = VoiceState::Stopped;
      if (voice.oneShot) {
        it = voices_.erase(it);
        continue;
      }
    } else if (!startRenderer(voice, std::move(clip), voice.waitingStart) && voice.oneShot) {
      it = voices_.erase(it);
      continue;
    }
    ++it;
  }
}

void HeadlessAudioBackend::mix(int frames) {
  startWaiting();
  if (frames <= 0) {
    return;
  }
  const auto values = static_cast<size_t>(frames) * static_cast<size_t>(config_.channels);
  mixBuffer_.assign(values, 0.0f);
  voiceBuffer_.resize(values);
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& voice = *it->second;
    if (voice.state != VoiceState::Playing || voice.waitingFor || !voice.renderer.active()) {
      ++it;
      continue;
    }
    voice.renderer.render(voiceBuffer_.data(), frames, config_.channels, config_.frequency,
                          voice.volume, voice.loop);
    // Tapped before the bus volume is applied, so voiceOutput() does not change with the bus
    // setting, while the mix does.
    voice.tap.push(voiceBuffer_.data(), frames);
    const float heard = busVolume(voice.bus);
    for (size_t i = 0; i < values; ++i) {
      mixBuffer_[i] += voiceBuffer_[i] * heard;
    }
    // A finished one-shot is erased; any other voice stays in the map as Stopped, so its id can be
    // played again.
    if (voice.renderer.ended()) {
      if (voice.oneShot) {
        it = voices_.erase(it);
        continue;
      }
      voice.state = VoiceState::Stopped;
      voice.renderer.reset();
    }
    ++it;
  }
  // Clamped after summing, so voices may cancel each other first: 0.8 and 0.8 give 1.0, but 0.8,
  // 0.8 and -0.9 give 0.7.
  for (float& s : mixBuffer_) {
    s = std::clamp(s, -1.0f, 1.0f);
  }
  mixTap_.push(mixBuffer_.data(), frames);
  framesMixed_ += frames;
}

std::shared_ptr<AudioClip> HeadlessAudioBackend::loadClip(const std::string& path) {
  return loader_.load(path);
}

VoiceId HeadlessAudioBackend::createVoice() {
  const VoiceId id = nextVoice_++;
  voices_.emplace(id, std::make_unique<Voice>(config_.channels));
  return id;
}

void HeadlessAudioBackend::destroyVoice(VoiceId voice) { voices_.erase(voice); }

// Clears the previous sound first, so a null or failed clip leaves the voice Stopped and silent
// rather than still playing the old one.
void HeadlessAudioBackend::play(VoiceId id, std::shared_ptr<AudioClip> clip, double startSeconds) {
  Voice* voice = find(id);
  if (voice == nullptr) {
    return;
  }
  voice->renderer.reset();
  voice->waitingFor.reset();
  voice->tap.clear();
  voice->state = VoiceState::Stopped;
  if (!clip) {
    return;
  }
  switch (clip->loadState()) {
    case AudioClip::LoadState::Failed:
      engine_.log().warning("Audio: cannot play \"" + clip->name() + "\": " + clip->error());
      return;
    case AudioClip::LoadState::Loading:
      voice->waitingFor = std::move(clip);
      voice->waitingStart = std::max(0.0, startSeconds);
      break;
    case AudioClip::LoadState::Loaded:
      if (!startRenderer(*voice, std::move(clip), startSeconds)) {
        return;
      }
      break;
  }
  // Also reached while the clip is loading: state() then reports Playing, and pause() can hold the
  // voice before its first sample.
  voice->state = VoiceState::Playing;
}

bool HeadlessAudioBackend::startRenderer(Voice& voice, std::shared_ptr<AudioClip> clip,
                                         double seconds) {
  // Copied now because the clip is moved into the renderer before the warning might need its name.
  const std::string name = clip->name();
  voice.renderer.start(std::move(clip), seconds);
  if (voice.renderer.error().empty()) {
    return true;
  }
  engine_.log().warning("Audio: cannot play \"" + name + "\": " + voice.renderer.error());
  voice.renderer.reset();
  voice.state = VoiceState::Stopped;
  return false;
}

void HeadlessAudioBackend::pause(VoiceId id) {
  if (Voice* voice = find(id); voice != nullptr && voice->state == VoiceState::Playing) {
    voice->state = VoiceState::Paused;
  }
}

void HeadlessAudioBackend::resume(VoiceId id) {
  if (Voice* voice = find(id); voice != nullptr && voice->state == VoiceState::Paused) {
    voice->state = VoiceState::Playing;
  }
}

// Volume, loop and bus survive for the next play(). The tap keeps its frames, but voiceOutput()
// gives zeros for a voice that is not Playing.
void HeadlessAudioBackend::stop(VoiceId id) {
  if (Voice* voice = find(id)) {
    voice->state = VoiceState::Stopped;
    voice->waitingFor.reset();
    voice->renderer.reset();
  }
}

void HeadlessAudioBackend::setVolume(VoiceId id, float volume) {
  if (Voice* voice = find(id)) {
    // NaN would pass through std::clamp, so non-finite volumes are turned into 0 first.
    voice->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  }
}

void HeadlessAudioBackend::setLoop(VoiceId id, bool loop) {
  if (Voice* voice = find(id)) {
    voice->loop = loop;
  }
}

void HeadlessAudioBackend::seek(VoiceId id, double seconds) {
  Voice* voice = find(id);
  if (voice == nullptr || voice->state == VoiceState::Stopped) {
    return;
  }
  // During a load there is nothing to seek in, so the start position is replaced and used once the
  // clip is ready.
  if (voice->waitingFor) {
    voice->waitingStart = std::isfinite(seconds) ? std::max(0.0, seconds) : 0.0;
  } else {
    voice->renderer.seek(seconds);
  }
}

VoiceState HeadlessAudioBackend::state(VoiceId id) const {
  const Voice* voice = find(id);
  return voice == nullptr ? VoiceState::Stopped : voice->state;
}

double HeadlessAudioBackend::position(VoiceId id) const {
  const Voice* voice = find(id);
  if (voice == nullptr || voice->state == VoiceState::Stopped) {
    return 0.0;
  }
  return voice->waitingFor ? voice->waitingStart : voice->renderer.positionSeconds();
}

void HeadlessAudioBackend::voiceOutput(VoiceId id, float* buffer, int n, int channel) const {
  if (buffer == nullptr || n <= 0) {
    return;
  }
  const Voice* voice = find(id);
  // A paused voice's tap still holds its last frames; zeros keep a reader from seeing them as
  // current sound.
  if (voice == nullptr || voice->state != VoiceState::Playing) {
    std::fill_n(buffer, n, 0.0f);
    return;
  }
  voice->tap.read(buffer, n, channel);
}

void HeadlessAudioBackend::mixOutput(float* buffer, int n, int channel) const {
  mixTap_.read(buffer, n, channel);
}

std::uint64_t HeadlessAudioBackend::mixOutputCounted(float* buffer, int n, int channel) const {
  return mixTap_.read(buffer, n, channel);
}

void HeadlessAudioBackend::playOneShot(std::shared_ptr<AudioClip> clip, float volume) {
  if (!clip) {
    return;
  }
  const VoiceId id = createVoice();
  Voice& voice = *voices_.at(id);
  voice.oneShot = true;
  voice.bus = AudioBus::Effects;
  voice.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  play(id, std::move(clip), 0.0);
  // play() leaves the voice Stopped when the clip cannot start. mix() skips stopped voices, so it
  // would stay in the map for good if not erased here.
  if (voice.state == VoiceState::Stopped) {
    voices_.erase(id);
  }
}

void HeadlessAudioBackend::setVoiceBus(VoiceId id, AudioBus bus) {
  if (Voice* voice = find(id)) {
    voice->bus = bus;
  }
}

}  // namespace engine
