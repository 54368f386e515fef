/*
 * Probes from a body along its own down axis and, on meeting a magnetic surface, pulls the body
 * that way and turns it towards the surface normal. Any other hit, or none, leaves the body
 * unchanged.
 */
#include "tunnel/crazy_gravity.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/math_util.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "tunnel/tunnel_names.h"

using engine::finite;

void CrazyGravity::Atract(engine::Transform* target, engine::Rigidbody* rb) {
  auto* world = scene().engine().services().get<engine::PhysicsWorld>();
  if (target == nullptr || rb == nullptr || world == nullptr) {
    return;
  }
  const glm::quat rotation = target->rotation();
  const glm::vec3 up = rotation * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec3 position = target->position();
  if (!finite(up) || !finite(position)) {
    return;
  }
  const auto hit =
      world->raycast(position, -up, distance, static_cast<engine::LayerMask>(layerMask));
  if (!hit || hit->collider->gameObject().tag() != TunnelNames::kMagneticSurfaceTag) {
    return;
  }
  // Force scaled by the mass: the same acceleration whatever the body weighs.
  const glm::vec3 pull = -up * gravity * rb->mass;
  if (finite(pull)) {
    rb->addForce(pull);
  }
  // The correction is applied on the left, in world space: it carries the current up axis onto the
  // normal and adds no other turn.
  targetRotation = engine::fromToRotation(up, hit->normal) * rotation;
  const float k = rotSmooth * engine::Time::kFixedDelta;
  if (!(k > 0.0f) || !finite(targetRotation)) {
    return;  // a NaN or negative rate turns nothing
  }
  // A k of 0.2 covers a fifth of the remaining turn in this step; the cap at 1 prevents
  // overshooting the goal.
  const glm::quat turned = engine::slerp(rotation, targetRotation, std::min(k, 1.0f));
  if (finite(turned)) {
    target->setRotation(turned);
  }
}
