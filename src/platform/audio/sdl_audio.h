#pragma once

#include "platform/audio/sdl_mixer_backend.h"

namespace engine {
class Engine;
class Log;
}  // namespace engine

namespace platform {

// Registers the game's sound system in engine.services() as the engine::AudioBackend: SDL_mixer
// on the sound device, or on SDL's silent "dummy" driver when there is no device (logged).
// When even that fails, logs the error, registers the headless mixer so the game runs
// silently, and returns false. Call once, before the first scene loads and before any other
// code initialises SDL's audio; the engine owns the backend, so destroy the engine before
// SDL_Quit().
bool installSdlAudio(engine::Engine& engine, engine::Log& log, const SdlAudioConfig& config = {});

}  // namespace platform
