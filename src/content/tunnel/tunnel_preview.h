#pragma once

#include "engine/component.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class Pipe;
class PipeSystem;

namespace content {

// Name of the scene that shows the tunnel flowing past a camera.
inline constexpr const char* kTunnelPreviewScene = "TunnelPreview";

// Moves the tunnel past a fixed viewpoint the way a run does: advances along the current
// segment at a steady speed, switches segments keeping the distance past the end, and turns
// `world` by the accumulated twist. No steering, no music.
class TunnelPreviewMotion : public engine::Component {
 public:
  PipeSystem* pipeSystem = nullptr;  // the chain; its parent is world
  float velocity = 10.0f;            // world units per second along the tube's axis

  // Builds the first chain (at the first frame, after every creation hook).
  void start() override;
  void update() override;

  float systemRotation = 0.0f;  // degrees along the current segment
  float worldRotation = 0.0f;   // accumulated twist, [0, 360)
  long segmentsPassed = 0;

 private:
  void SetupCurrentPipe();

  Pipe* currentPipe = nullptr;
  engine::GameObject* world = nullptr;
  float deltaToRotation = 0.0f;
};

// Builds the "TunnelPreview" scene: a level's tunnel, a camera looking down the tube, a light
// that travels with it, fog in the level's colour.
void buildTunnelPreviewScene(engine::Scene& scene);

}  // namespace content
