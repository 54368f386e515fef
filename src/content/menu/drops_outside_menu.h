#pragma once

#include "engine/hook_list.h"

namespace engine {
class Engine;
}

namespace content {

// Files and folders dropped onto the window are used by the main menu's music browser. In any
// other scene (a run, the start screen) nothing takes them, so the player is told, in the
// menu's message panel once it shows, that they were not used and where to drop them. Keep
// the handle for as long as the engine runs.
engine::HookHandle installDropsOutsideTheMenu(engine::Engine& engine);

}  // namespace content
