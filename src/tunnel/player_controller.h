#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component.h"
#include "engine/physics/physics_world.h"
#include "engine/routine.h"

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class BodyGravity;
class CrazyGravity;

// Walks a character on the surface below it in whatever orientation that surface has, detects
// ground and jumps: straight up its own up axis, or over to a "MagneticSurface" ahead, which
// then attracts it. Walls on the probes' layers are solid: a step stops at them and slides along.
// Keys: the raw "Horizontal" and "Vertical" axes and Space (or a controller's A button).
class PlayerController : public engine::Component {
 public:
  float SpeedH = 5.0f;              // sideways, units per second
  float SpeedV = 10.0f;             // forward and back, units per second
  float jumpSpeed = 10.0f;          // added along the up axis by a free jump, units per second
  engine::Rigidbody* rb = nullptr;  // the character's body; its own when not configured
  engine::Animator* m_Animator = nullptr;  // "CorrerEnabled" (walking forward), "Grounded"
  bool isGrounded = false;                 // result of the last ground probe
  int layerMask = 512;                     // layers the probes see (bit 9)
  float distGround = 0.8f;                 // ground probe length, world units
  float distJump = 30.0f;                  // forward wall probe length of a jump
  bool jumping = false;                    // a wall jump is in progress
  BodyGravity* bg = nullptr;               // found on the character when starting
  float distGDetection = 100.0f;           // length of the first probe for a surface below
  engine::RaycastHit hit;                  // the last probe that met something
  int groundType = 0;  // 0: sideways walking allowed; anything else: forward and back only

  // Finds bg and makes the "MagneticSurface" below the character, if any, its attractor.
  void start() override;
  // Notes a jump press made in a frame that had no fixed step, so it waits for the next one.
  void update() override;
  // Input, ground probe, jumps and movement (nothing while a wall jump runs).
  void fixedUpdate() override;
  // Jumps onto the surface at point (world) with the given unit normal, over one second.
  void JumpToWall(const glm::vec3& point, const glm::vec3& normal);
  // The wall jump: one second from the original pose to the destination (normal is unused).
  engine::Routine jumpTime(glm::vec3 orgPos, glm::quat orgRot, glm::vec3 dstPos, glm::quat dstRot,
                           glm::vec3 normal);

 private:
  // The ground probe: isGrounded, and hit when it met something.
  void probeGround(engine::PhysicsWorld* world);
  // A jump from the ground: straight up, or over to a "MagneticSurface" ahead.
  void jump(engine::PhysicsWorld& world);
  // One fixed step of walking by the axes v (forward) and h (sideways), stopped by walls.
  void walk(engine::PhysicsWorld* world, float v, float h);
  // The jump key went down since the last fixed step looked at it (each press counts once).
  bool takeJumpPress();
  // The part of a world step the body may take before a wall, sliding along what it meets.
  glm::vec3 clearedStep(engine::PhysicsWorld& world, const glm::vec3& position, const glm::vec3& up,
                        glm::vec3 step) const;
  void setAnimatorBool(const char* name, bool value);
  // The surface's CrazyGravity when the collider carries the tag, else null.
  static CrazyGravity* magneticSurface(const engine::Collider* collider);

  bool pendingJump_ = false;
  long jumpFrameSeen_ = -1;  // frame whose jump press a fixed step has already taken
};
