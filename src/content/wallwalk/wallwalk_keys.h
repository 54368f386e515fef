#pragma once

#include "engine/component.h"

class LoadScene;

namespace content {

// Escape or a controller's B button leaves the sandbox for "MainMenu" through the loading
// overlay (a press while an overlay is already loading is ignored by the overlay).
class WallWalkKeys : public engine::Component {
 public:
  LoadScene* ls = nullptr;

  void update() override;
};

}  // namespace content
