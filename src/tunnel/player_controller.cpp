/*
 * Moves a character that walks on attracting surfaces and can leap from one to another. The
 * surface under it at start becomes the first attractor; after that each fixed step probes the
 * ground, takes a jump press and walks, while update only saves presses that no fixed step has
 * seen. A jump towards a magnetic wall hands the body to the jumpTime routine: as long as jumping
 * is set, the fixed step leaves input, probing and walking alone. Attraction is off during that
 * flight and comes back at its end.
 */
#include "tunnel/player_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/animator/animator.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/math_util.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "tunnel/body_gravity.h"
#include "tunnel/crazy_gravity.h"
#include "tunnel/tunnel_names.h"

namespace {

using engine::finite;

// Local axes: they are turned by the character's rotation before use, since its up changes with
// the surface it stands on.
constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};
// The ground probe starts this far up the character, the wall probe this far.
constexpr float kGroundProbeLift = 0.25f;
constexpr float kJumpProbeLift = 1.0f;
// A wall jump ends this far beyond distGround above the new surface.
constexpr float kLandingClearance = 0.5f;
// Walls stop the body: a sphere this far up the character and this wide, kept this far from
// what it meets. Surfaces facing up the character's up axis at least this much are ground the
// attraction turns it onto (the ramp), not walls.
constexpr float kBodyLift = 1.0f;
// Together with the lift, the sphere covers heights from 0.55 to 1.45 along the character's up
// axis.
constexpr float kBodyRadius = 0.45f;
constexpr float kWallSkin = 0.05f;
// A cosine of 0.7 is about 45.6 degrees: surfaces tilted less than that from the character's up
// count as ground.
constexpr float kGroundCos = 0.7f;
constexpr int kSlides = 3;

engine::LayerMask maskOf(int layerMask) { return static_cast<engine::LayerMask>(layerMask); }

}  // namespace

// Needs both the tag and the component. Null covers every other case, including no collider, and
// callers take it as a surface that cannot attract.
CrazyGravity* PlayerController::magneticSurface(const engine::Collider* collider) {
  if (collider == nullptr || collider->gameObject().tag() != TunnelNames::kMagneticSurfaceTag) {
    return nullptr;
  }
  return collider->gameObject().getComponent<CrazyGravity>();
}

void PlayerController::setAnimatorBool(const char* name, bool value) {
  if (m_Animator != nullptr) {
    m_Animator->setBool(name, value);
  }
}

void PlayerController::start() {
  bg = gameObject().getComponent<BodyGravity>();
  if (rb == nullptr) {
    rb = gameObject().getComponent<engine::Rigidbody>();
  }
  auto* world = scene().engine().services().get<engine::PhysicsWorld>();
  if (bg == nullptr || world == nullptr) {
    scene().log().warning("PlayerController on \"" + gameObject().name() +
                          "\" has no BodyGravity or no physics: nothing will attract it");
    return;
  }
  // Down is the character's own, so a character placed on a wall or ceiling finds the surface
  // beneath its feet. When nothing lies within distGDetection, the attractor is left as it was.
  const glm::vec3 down = transform().rotation() * -kUp;
  const auto found =
      world->raycast(transform().position(), down, distGDetection, maskOf(layerMask));
  if (!found) {
    return;
  }
  hit = *found;
  if (CrazyGravity* surface = magneticSurface(hit.collider)) {
    bg->setAtractor(surface);
  }
}

bool PlayerController::takeJumpPress() {
  const engine::Input& input = scene().engine().input();
  const long frame = scene().time().frameCount;
  const bool downNow =
      input.keyDown(engine::Key::Space) || input.padButtonDown(engine::PadButton::A);
  // A key counts as down for the whole frame, so the frame number tells a new press from one
  // already used. With two fixed steps in frame 10, the first returns true and records 10, the
  // second returns false.
  const bool pressed = pendingJump_ || (downNow && jumpFrameSeen_ != frame);
  pendingJump_ = false;
  if (downNow) {
    jumpFrameSeen_ = frame;  // a frame with two fixed steps jumps once
  }
  return pressed;
}

void PlayerController::update() {
  // Fixed steps run before the updates of a frame; a frame without one would lose the press.
  const engine::Input& input = scene().engine().input();
  const long frame = scene().time().frameCount;
  const bool downNow =
      input.keyDown(engine::Key::Space) || input.padButtonDown(engine::PadButton::A);
  // For a press in frame 7 without a fixed step, this stores it and the first fixed step of a
  // later frame jumps. Had a step run in frame 7, jumpFrameSeen_ would already be 7 and nothing
  // would be stored.
  if (downNow && jumpFrameSeen_ != frame && !jumping) {
    pendingJump_ = true;
    jumpFrameSeen_ = frame;
  }
}

void PlayerController::fixedUpdate() {
  if (jumping) {
    pendingJump_ = false;  // no input during a wall jump, nor saved for after it
    return;
  }
  const engine::Input& input = scene().engine().input();
  const float v = input.axis("Vertical");
  const float h = input.axis("Horizontal");
  // Only full forward input sets the flag; a stick pushed halfway still walks but leaves it off.
  setAnimatorBool("CorrerEnabled", v == 1.0f);

  auto* world = scene().engine().services().get<engine::PhysicsWorld>();
  probeGround(world);
  // The press is taken before the ground test so that one made in mid-air is used up; with the
  // tests swapped, a stored press would fire on landing. isGrounded also implies that world is not
  // null, which the dereference relies on.
  if (takeJumpPress() && isGrounded) {
    jump(*world);
  }
  if (v != 0.0f || h != 0.0f) {
    walk(world, v, h);
  }
}

void PlayerController::probeGround(engine::PhysicsWorld* world) {
  // The ray starts above the character's position so that it does not begin inside the surface.
  // The lift counts against its length: it reaches distGround minus 0.25 below the position, so
  // distGround must be larger than 0.25.
  const glm::vec3 up = transform().rotation() * kUp;
  isGrounded = false;
  if (world != nullptr) {
    if (const auto ground = world->raycast(transform().position() + up * kGroundProbeLift, -up,
                                           distGround, maskOf(layerMask))) {
      hit = *ground;
      isGrounded = true;
    }
  }
  setAnimatorBool("Grounded", isGrounded);
}

void PlayerController::jump(engine::PhysicsWorld& world) {
  const glm::quat rotation = transform().rotation();
  const glm::vec3 up = rotation * kUp;
  const auto ahead = world.raycast(transform().position() + up * kJumpProbeLift,
                                   rotation * kForward, distJump, maskOf(layerMask));
  // With nothing ahead, the jump adds speed along the character's own up and keeps its present
  // velocity. A wall ahead without magnetism leads to no jump at all.
  if (!ahead) {
    if (rb != nullptr && finite(jumpSpeed)) {
      rb->setVelocity(rb->velocity() + up * jumpSpeed);
    }
    return;
  }
  hit = *ahead;
  CrazyGravity* surface = magneticSurface(hit.collider);
  if (surface != nullptr && bg != nullptr) {
    bg->setAtractor(surface);
    // The new attractor is set first but must not pull during the flight, where it would work
    // against the routine's path. JumpToWall's failure branch or the end of jumpTime turns
    // attraction on again.
    bg->boolAtract = false;
    JumpToWall(hit.point, hit.normal);
  }
}

void PlayerController::walk(engine::PhysicsWorld* world, float v, float h) {
  const float dt = engine::Time::kFixedDelta;
  const float dz = v * SpeedV * dt;
  // Sideways input counts only on groundType 0; on other types the character moves along its
  // forward axis alone.
  const float dx = groundType == 0 ? h * SpeedH * dt : 0.0f;
  const glm::vec3 step(dx, 0.0f, dz);
  // jumping is tested again because a jump earlier in this same fixed step may have started the
  // flight.
  if (!finite(step) || jumping) {
    return;
  }
  const glm::quat rotation = transform().rotation();
  const glm::vec3 position = transform().position();
  const glm::vec3 worldStep = rotation * step;
  transform().setPosition(position + (world != nullptr
                                          ? clearedStep(*world, position, rotation * kUp, worldStep)
                                          : worldStep));
}

// Works out how much of a step the walls allow. Take a step of (0.3, 0, 0.4) and a wall with
// normal (0, 0, -1) met at distance 0.3: the first pass moves 0.25, by (0.15, 0, 0.2), the
// remainder loses its z part, and the second pass adds (0.15, 0, 0), giving (0.3, 0, 0.2).
glm::vec3 PlayerController::clearedStep(engine::PhysicsWorld& world, const glm::vec3& position,
                                        const glm::vec3& up, glm::vec3 step) const {
  glm::vec3 from = position + up * kBodyLift;
  glm::vec3 moved(0.0f);
  for (int i = 0; i < kSlides; ++i) {
    const float length = glm::length(step);
    // Written as a negation so that NaN ends the loop too. It also ends after a head-on hit, where
    // no sideways remainder is left, and keeps the division below from dividing by zero.
    if (!(length > 1e-6f)) {
      break;
    }
    const auto wall =
        world.sphereCast(from, kBodyRadius, step, length + kWallSkin, maskOf(layerMask));
    // Ground-like surfaces let the whole remaining step through, or the character would stop at
    // the foot of a ramp instead of being turned onto it.
    if (!wall || glm::dot(wall->normal, up) > kGroundCos) {
      moved += step;
      break;
    }
    // Up to the wall, then along it with what is left.
    const glm::vec3 go = step / length * std::clamp(wall->distance - kWallSkin, 0.0f, length);
    // A wall already closer than the skin gives a zero move, not a backward one, and the step can
    // still slide.
    moved += go;
    from += go;
    step -= go;
    step -= wall->normal * glm::dot(step, wall->normal);
  }
  // Whatever is left after the last pass is dropped, so a tight corner shortens the step.
  return moved;
}

void PlayerController::JumpToWall(const glm::vec3& point, const glm::vec3& normal) {
  const glm::vec3 orgPos = transform().position();
  const glm::quat orgRot = transform().rotation();
  // The landing lies 0.75 beyond the reach of the ground probe, so the character is grounded only
  // once attraction has drawn it in.
  const glm::vec3 dstPos = point + normal * (distGround + kLandingClearance);
  // Keeps the right axis and turns forward up the wall: with right (1, 0, 0) and a wall normal of
  // (0, 0, -1), forward becomes (0, 1, 0).
  glm::vec3 forward = glm::cross(orgRot * kRight, normal);
  if (!(glm::length(forward) > 1e-4f)) {
    // The right axis lies along the normal: keep facing the way the surface allows.
    forward = glm::cross(normal, orgRot * kUp);
  }
  const glm::quat dstRot = engine::lookRotation(forward, normal);
  if (!finite(dstPos) || !finite(dstRot) || !finite(orgPos) || !finite(orgRot)) {
    scene().log().warning("PlayerController on \"" + gameObject().name() +
                          "\": a wall jump to a pose that is not finite was skipped");
    // jump has already switched attraction off, so giving up here must restore it or the character
    // would drift.
    if (bg != nullptr) {
      bg->boolAtract = true;
    }
    return;
  }
  jumping = true;
  if (rb != nullptr) {
    // Kinematic for the flight, so that forces and contacts do not compete with the poses the
    // routine sets.
    rb->isKinematic = true;
  }
  startRoutine(jumpTime(orgPos, orgRot, dstPos, dstRot, normal));
}

engine::Routine PlayerController::jumpTime(glm::vec3 orgPos, glm::quat orgRot, glm::vec3 dstPos,
                                           glm::quat dstRot, glm::vec3 /*normal*/) {
  // t counts seconds, so a flight lasts about one second whatever its length. With frames of 0.4
  // seconds it goes 0.4, 0.8, 1.2; the position's cap at 1 makes the last one land exactly on
  // dstPos.
  float t = 0.0f;
  do {
    t += scene().time().deltaTime;
    transform().setPosition(glm::mix(orgPos, dstPos, std::min(t, 1.0f)));
    transform().setRotation(engine::slerp(orgRot, dstRot, t));
    co_await engine::nextFrame();
  } while (t < 1.0f);
  // Control returns one frame after the final pose was set: physics takes the body back, input is
  // accepted again, and the new surface starts to pull.
  if (rb != nullptr) {
    rb->isKinematic = false;
  }
  jumping = false;
  if (bg != nullptr) {
    bg->boolAtract = true;
  }
}
