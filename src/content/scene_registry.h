#pragma once

namespace engine {
class SceneManager;
}

namespace content {

// Name of the scene the game opens with.
inline constexpr const char* kStartScene = "Start";

// Registers every scene of the game under its name.
void registerScenes(engine::SceneManager& scenes);

}  // namespace content
