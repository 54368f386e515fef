/*
 * Eases the rig's local rotation toward the target's in lateUpdate.
 */
#include "content/levels/camera_follow.h"

#include <cmath>

#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace content {

void CameraFollow::lateUpdate() {
  if (target == nullptr) {
    return;
  }
  // Frame-rate independent exponential approach.
  const float k = 1.0f - std::exp(-sharpness * scene().time().deltaTime);
  // At sharpness 9 a frame of 1/60 s closes about 14% of the gap.
  transform().setLocalRotation(
      engine::nlerp(transform().localRotation(), target->localRotation(), k));
}

}  // namespace content
