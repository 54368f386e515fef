#pragma once

namespace engine {
class Animator;
class Button;
class GameObject;
class Scene;
class Text;
}  // namespace engine

class Avatar;
class Player;
class ProgressBar;
class RunNotice;

namespace content {

// The run's screens: the HUD (distance, cubes, progress, a pause control in the top quarter, a
// message about the music), the end panel (title, distance lines, new best, result; menu,
// continue, retry), the continue offer, the 3-2-1 countdown and the darkening overlay.
struct RunUi {
  engine::GameObject* canvas = nullptr;  // the HUD
  engine::Text* distance = nullptr;
  engine::GameObject* ghostGapPanel = nullptr;  // under the distance: the gap to the ghost
  engine::Text* ghostGap = nullptr;
  engine::Text* cubes = nullptr;
  ProgressBar* progress = nullptr;
  RunNotice* trackNotice = nullptr;  // a message about the music over the HUD
  engine::Button* pause = nullptr;
  engine::GameObject* gameOver = nullptr;
  engine::Text* banner = nullptr;
  engine::Text* score = nullptr;
  engine::Text* bestScore = nullptr;
  engine::Text* newBest = nullptr;  // hidden until the run beats the best from before it
  engine::Text* statsFinal = nullptr;
  engine::Text* songBest = nullptr;
  engine::Button* continueButton = nullptr;
  engine::Button* menuButton = nullptr;
  engine::Button* retryButton = nullptr;
  engine::GameObject* canvasAd = nullptr;
  engine::Text* adPopUpText = nullptr;
  engine::GameObject* continueButtonAd = nullptr;
  engine::GameObject* noMore = nullptr;
  engine::GameObject* goButton = nullptr;
  engine::Button* closeAd = nullptr;
  engine::Text* contador = nullptr;
  engine::Animator* black = nullptr;
};

// Builds the screens in the scene, captions in Spanish or English.
RunUi buildRunUi(engine::Scene& scene, bool spanish);
// Hands the screens to the run controller and the collision component and binds the controls.
void wireRunUi(const RunUi& ui, Player& player, Avatar& avatar);

}  // namespace content
