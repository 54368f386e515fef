#pragma once

#include "content/levels/level_scene.h"

namespace content {

// Name of the scene the game opens with.
inline constexpr const char* kStartScene = "Start";

// Registers every scene of the game under its name.
void registerScenes(engine::SceneManager& scenes, const RunOptions& runOptions = {});

}  // namespace content
