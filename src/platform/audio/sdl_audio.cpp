/*
 * Chooses the engine's audio backend at start-up: it tries the SDL mixer first and, when that
 * cannot open, installs the headless one, so audio calls still find a backend.
 */
#include "platform/audio/sdl_audio.h"

#include "engine/audio/headless_audio_backend.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace platform {

bool installSdlAudio(engine::Engine& engine, engine::Log& log, const SdlAudioConfig& config) {
  std::string error;
  auto backend = SdlMixerBackend::open(engine, log, config, &error);
  if (!backend) {
    log.error("Audio: " + error + "; the game runs without sound");
    engine::HeadlessAudioBackend::install(engine);
    return false;
  }
  engine.services().set<engine::AudioBackend>(std::move(backend));
  return true;
}

}  // namespace platform
