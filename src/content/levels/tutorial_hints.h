#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Avatar;
class PipeSystem;
class Player;
class Tutorial;

namespace content {

// The run's tutorial on a node of the HUD: the hint label across the top (below the pause
// control, clear of the tube's centre) and the two steering hint controls in the bottom
// corners. A control steers one step like the steering keys and removes its own hint. For the
// keyboard and gamepad, a band above the progress bar names the steering keys or the pad's
// controls. All of it goes with the tutorial's object.
Tutorial& buildTutorial(engine::Scene& scene, engine::GameObject& hud, Player& player,
                        Avatar& avatar, PipeSystem* chain);

}  // namespace content
