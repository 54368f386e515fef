#pragma once

#include "engine/component.h"

namespace engine {

class Engine;

// The ear of the scene: the whole mix that the game plays. The output read needs no listener
// object (the static form reads the engine's backend directly); the component is the scene's
// marker for it.
class AudioListener : public Component {
 public:
  // Fills samples[0..n) with the latest n samples of channel of the whole mix (oldest first);
  // zeros with no backend or for a channel outside the output.
  static void getOutputData(Engine& engine, float* samples, int n, int channel);
  void getOutputData(float* samples, int n, int channel) const;
};

}  // namespace engine
