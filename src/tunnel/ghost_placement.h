#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>

class Pipe;
class PipeSystem;

namespace engine {
class Transform;
}

// A rigid pose (no scale): the tube's frame at a point, or where the ghost goes.
struct RigidPose {
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};

  // This pose followed by b in this pose's frame.
  RigidPose operator*(const RigidPose& b) const {
    return {position + rotation * b.position, rotation * b.rotation};
  }
  RigidPose inverse() const {
    const glm::quat back = glm::conjugate(rotation);
    return {back * -position, back};
  }
  static RigidPose worldOf(const engine::Transform& t);
};

// The tube's frame, in world space, on the centre line of pipe at arc angle `degrees` from its
// first ring: x along the tube, as the vehicle's frame is on the current segment.
RigidPose tubeFrame(const Pipe& pipe, float degrees);

// The tube's frame `path` world units along the centre line from the vehicle, which is at
// systemRotation degrees on the current segment (pipes[1]); a negative path is behind it. Its
// ring angle 0 is the current segment's, carried across the joints, so a fixed angle in it
// follows one line along the tube. Nothing when that point lies beyond the chain's first or
// last segment.
std::optional<RigidPose> tubeFrameAlong(const PipeSystem& chain, float systemRotation, float path);

// Where a vehicle `path` world units along the tube goes: the pose `atVehicle` has next to the
// vehicle, carried along the tube's frames (its twist at the joints included), so a ghost on
// the same column of the tube as the vehicle keeps that column. Nothing beyond the chain.
std::optional<RigidPose> poseAlongTube(const PipeSystem& chain, float systemRotation, float path,
                                       const RigidPose& atVehicle);
