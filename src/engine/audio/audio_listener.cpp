/*
 * Reads the whole mix from the registered backend, or fills the buffer with silence when there is
 * none; the member form passes its scene's engine to the static one.
 */
#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/audio/audio_backend.h"
#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

void AudioListener::getOutputData(Engine& engine, float* samples, int n, int channel) {
  if (samples == nullptr || n <= 0) {
    return;
  }
  auto* backend = engine.services().get<AudioBackend>();
  if (backend == nullptr) {
    std::fill_n(samples, n, 0.0f);
    return;
  }
  backend->mixOutput(samples, n, channel);
}

void AudioListener::getOutputData(float* samples, int n, int channel) const {
  getOutputData(scene().engine(), samples, n, channel);
}

}  // namespace engine
