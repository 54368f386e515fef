#pragma once

namespace engine {
class Scene;
}

namespace content {

// The first scene: the game's backdrop and title, and AwakeLoadScene, which loads "MainMenu"
// behind the loading overlay as soon as the scene starts.
void buildStartScene(engine::Scene& scene);

}  // namespace content
