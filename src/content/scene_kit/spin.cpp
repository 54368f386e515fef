/*
 * Scales the turn by the frame's delta time, keeping speed frame-rate independent.
 */
#include "content/scene_kit/spin.h"

#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace content {

void Spin::update() { transform().rotate(axis, degreesPerSecond * scene().time().deltaTime); }

}  // namespace content
