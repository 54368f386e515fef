#include "content/wallwalk/third_person_camera.h"

#include <cmath>

#include "engine/math_util.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"

namespace content {

using engine::finite;

void ThirdPersonCamera::lateUpdate() {
  if (target == nullptr) {
    return;
  }
  const glm::quat frame = target->rotation();
  const glm::vec3 up = frame * glm::vec3(0.0f, 1.0f, 0.0f);
  // Near a wall the box cuts the offset short; what it cut goes along the character's up, so
  // the camera keeps its distance and looks down at the character instead of from up close.
  const glm::vec3 wanted = target->position() + frame * offset;
  const glm::vec3 cut = glm::clamp(wanted, boundsMin, boundsMax);
  const glm::vec3 goal = glm::clamp(cut + up * glm::length(wanted - cut), boundsMin, boundsMax);
  if (!finite(goal)) {
    return;
  }
  const float k = placed_ ? 1.0f - std::exp(-sharpness * scene().time().deltaTime) : 1.0f;
  const glm::vec3 position = glm::mix(transform().position(), goal, k);
  transform().setPosition(position);
  const glm::vec3 aim = target->position() + up * lookHeight - position;
  const glm::quat look = engine::lookRotation(aim, up);
  transform().setRotation(placed_ ? engine::nlerp(transform().rotation(), look, k) : look);
  placed_ = true;
}

}  // namespace content
