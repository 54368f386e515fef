#pragma once

#include <glm/glm.hpp>

struct ImDrawList;

namespace engine {
class Engine;
}

namespace platform {

// Draws the development view's lines (engine::DebugLines) while it is shown: a dark panel in
// the lower left of the window, x from 0 to the widest line across it, y from 0 up to the
// tallest line (at least 0.1, at most 1) up it.
void drawDebugOverlay(engine::Engine& engine, ImDrawList& drawList, glm::vec2 screenPixels);

}  // namespace platform
