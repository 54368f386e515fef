/*
 * Copies a look onto a particle system by plain assignment, replacing earlier values; emission
 * settings stay untouched, so callers may set them before or after.
 */
#include "content/scene_kit/particle_look.h"

namespace content {

void applyLook(engine::ParticleSystem& ps, const ParticleLook& look) {
  ps.startLifetime = look.lifetime;
  ps.startSpeed = look.speed;
  ps.startSize = look.size;
  ps.coneAngle = look.coneAngle;
  ps.shapeRadius = look.shapeRadius;
  ps.gravityModifier = look.gravity;
  ps.startColor = look.color;
  ps.colorOverLifetime = look.colors;
  ps.sizeStart = look.sizeStart;
  ps.sizeEnd = look.sizeEnd;
}

}  // namespace content
