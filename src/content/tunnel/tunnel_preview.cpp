#include "content/tunnel/tunnel_preview.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <string>

#include "content/levels/level_files.h"
#include "content/tunnel/tube_view.h"
#include "content/tunnel/tunnel_builder.h"
#include "content/tunnel/tunnel_config.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

namespace content {
namespace {

// The level whose pools hold every kind of item.
constexpr const char* kPreviewLevel = "Level4";

}  // namespace

void TunnelPreviewMotion::start() {
  if (pipeSystem == nullptr || pipeSystem->transform().parent() == nullptr) {
    scene().log().error("TunnelPreviewMotion: no chain under a world object");
    setEnabled(false);
    return;
  }
  world = &pipeSystem->transform().parent()->gameObject();
  systemRotation = 0.0f;
  worldRotation = 0.0f;
  currentPipe = pipeSystem->SetupFirstPipe();
  SetupCurrentPipe();
}

void TunnelPreviewMotion::SetupCurrentPipe() {
  if (currentPipe == nullptr) {
    return;
  }
  deltaToRotation = 360.0f / (glm::two_pi<float>() * currentPipe->CurveRadius());
  // Twists reach 360 degrees and more when a segment has more rings than the tube has
  // columns; wrapping fully keeps the angle in [0, 360) instead of letting it creep upward.
  worldRotation = std::fmod(worldRotation + currentPipe->RelativeRotation(), 360.0f);
  if (worldRotation < 0.0f) {
    worldRotation += 360.0f;
  }
  world->transform().setLocalRotation(engine::angleAxis(worldRotation, {1.0f, 0.0f, 0.0f}));
}

void TunnelPreviewMotion::update() {
  if (currentPipe == nullptr) {
    return;
  }
  const float delta = velocity * scene().time().deltaTime;
  systemRotation += delta * deltaToRotation;
  if (systemRotation >= currentPipe->CurveAngle()) {
    const float excess = (systemRotation - currentPipe->CurveAngle()) / deltaToRotation;
    currentPipe = pipeSystem->SetupNextPipe(true);
    SetupCurrentPipe();
    systemRotation = excess * deltaToRotation;
    ++segmentsPassed;
  }
  pipeSystem->transform().setLocalRotation(engine::angleAxis(systemRotation, {0.0f, 0.0f, 1.0f}));
}

void buildTunnelPreviewScene(engine::Scene& scene) {
  std::string error;
  auto config = loadLevelTunnelConfig(sceneAssetsDir(scene), kPreviewLevel, error);
  if (!config) {
    scene.log().error(error + "; the preview uses the built-in tunnel");
    config = fallbackTunnelConfig();
  }
  const float r = config->shape.pipeRadius;
  scene.beginBuild();
  TunnelObjects tunnel = buildLevelTunnel(scene, *config);

  auto& mover = scene.createObject("TunnelPreview");
  auto& motion = mover.addComponent<TunnelPreviewMotion>();
  motion.pipeSystem = tunnel.pipeSystem;

  // The viewpoint rides a little below the tube's axis, looking down it (+x at the origin);
  // the camera looks along its own +z.
  TubeViewpoint view;
  view.position = {-1.0f, -r * 0.45f, 0.0f};
  view.rotation =
      engine::angleAxis(90.0f, {0.0f, 1.0f, 0.0f}) * engine::angleAxis(-6.0f, {1.0f, 0.0f, 0.0f});
  view.fieldOfView = 70.0f;
  buildTubeView(scene, config->palette, view);
  scene.endBuild();
}

}  // namespace content
