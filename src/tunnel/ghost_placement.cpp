#include "tunnel/ghost_placement.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/transform.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"

RigidPose RigidPose::worldOf(const engine::Transform& t) { return {t.position(), t.rotation()}; }

RigidPose tubeFrame(const Pipe& pipe, float degrees) {
  // As an item at that curve rotation sits (PipeItem::Position): turned back about z, then
  // out to the centre line.
  const glm::quat turn = engine::angleAxis(-degrees, {0.0f, 0.0f, 1.0f});
  return RigidPose::worldOf(pipe.transform()) *
         RigidPose{turn * glm::vec3(0.0f, pipe.CurveRadius(), 0.0f), turn};
}

namespace {

// Degrees of arc per world unit of path on the segment's centre line.
float degreesPerUnit(const Pipe& pipe) {
  return 360.0f / (glm::two_pi<float>() * pipe.CurveRadius());
}

}  // namespace

std::optional<RigidPose> tubeFrameAlong(const PipeSystem& chain, float systemRotation, float path) {
  const auto& pipes = chain.pipes;
  if (pipes.size() < 2 || !std::isfinite(path) || !std::isfinite(systemRotation)) {
    return std::nullopt;
  }
  size_t i = 1;
  // Each segment's ring 0 is turned by its twist from the one before: the twist since the
  // current segment is taken back out, so the frame stays on one line along the tube.
  float twist = 0.0f;
  // Path left to walk past the start of segment i (may be negative: before its start).
  float rest = systemRotation / degreesPerUnit(*pipes[i]) + path;
  while (rest < 0.0f) {
    if (i == 0) {
      return std::nullopt;
    }
    twist -= pipes[i]->RelativeRotation();
    --i;
    rest += pipes[i]->CurveAngle() / degreesPerUnit(*pipes[i]);
  }
  while (rest > pipes[i]->CurveAngle() / degreesPerUnit(*pipes[i])) {
    rest -= pipes[i]->CurveAngle() / degreesPerUnit(*pipes[i]);
    if (++i == pipes.size()) {
      return std::nullopt;
    }
    twist += pipes[i]->RelativeRotation();
  }
  return tubeFrame(*pipes[i], rest * degreesPerUnit(*pipes[i])) *
         RigidPose{glm::vec3(0.0f), engine::angleAxis(-twist, {1.0f, 0.0f, 0.0f})};
}

std::optional<RigidPose> poseAlongTube(const PipeSystem& chain, float systemRotation, float path,
                                       const RigidPose& atVehicle) {
  const std::optional<RigidPose> there = tubeFrameAlong(chain, systemRotation, path);
  if (!there || chain.pipes.size() < 2) {
    return std::nullopt;
  }
  const RigidPose here = tubeFrame(*chain.pipes[1], systemRotation);
  return *there * here.inverse() * atVehicle;
}
