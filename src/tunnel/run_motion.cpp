/*
 * Turns loudness into speed, and speed into the chain's rotation and the distance. restart must
 * return true before advance runs, since advance relies on pipeSystem and currentPipe being set.
 */
#include "tunnel/run_motion.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/transform.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

bool RunMotion::restart(engine::Log& log) {
  systemRotation = 0.0f;
  worldRotation = 0.0f;
  if (pipeSystem == nullptr) {
    log.error("Player: no tunnel chain is set; the run cannot start");
    return false;
  }
  currentPipe = pipeSystem->SetupFirstPipe();
  if (currentPipe == nullptr) {
    log.error("Player: the tunnel chain has no segments; the run cannot start");
    return false;
  }
  SetupCurrentPipe();
  return true;
}

void RunMotion::SetupCurrentPipe() {
  // A full turn covers the curve's circumference: at radius 10 that is 62.8 units, or about 5.73
  // degrees per unit.
  deltaToRotation = 360.0f / (glm::two_pi<float>() * currentPipe->CurveRadius());
  worldRotation += currentPipe->RelativeRotation();
  if (worldRotation < 0.0f) {
    worldRotation += 360.0f;
  } else if (worldRotation >= 360.0f) {
    worldRotation -= 360.0f;
  }
  if (world != nullptr) {
    world->setLocalRotation(engine::angleAxis(worldRotation, {1, 0, 0}));
  }
}

void RunMotion::followLoudness(float level, bool finished) {
  // With speeds from 2 to 7, a level of 0.4 gives 2 + 5 * 0.4 = 4.
  velocity = finished ? min_velocity : min_velocity + (max_velocity - min_velocity) * level;
}

void RunMotion::keepFinite() {
  if (!std::isfinite(velocity)) {
    velocity = engine::finiteOr(min_velocity, 0.0f);
  }
}

void RunMotion::advance(float dt, bool items, float& distance) {
  const float v = velocity;
  distance += v * dt * 0.5f;
  systemRotation += v * dt * deltaToRotation;
  if (systemRotation >= currentPipe->CurveAngle()) {
    // The excess is measured on the old segment and carried onto the new one.
    const float excess = (systemRotation - currentPipe->CurveAngle()) / deltaToRotation;
    currentPipe = pipeSystem->SetupNextPipe(items);
    SetupCurrentPipe();
    // deltaToRotation is the new segment's by now: 2 degrees over at 4 per unit is 0.5 units,
    // which becomes 3 degrees at 6 per unit.
    systemRotation = excess * deltaToRotation;
  }
  pipeSystem->transform().setLocalRotation(engine::angleAxis(systemRotation, {0, 0, 1}));
}

void RunMotion::brake(float dt) {
  if (velocity > 0.0f) {
    // Speed falls by 0.5 per second, so 3 takes about six seconds to run out.
    velocity -= 0.5f * dt;
  } else {
    velocity = 0.0f;
  }
}
