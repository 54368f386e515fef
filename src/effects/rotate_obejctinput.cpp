/*
 * Turns its object by the mouse's horizontal movement during a drag, as long as enable is set.
 */
#include "effects/rotate_obejctinput.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/transform.h"

void RotateObejctinput::onMouseDrag() {
  if (!enable) {
    return;
  }
  const float a = scene().engine().input().axis("Mouse X");
  // An axis value of 1 at the default speed of 80 gives about -1.4 degrees.
  const float degrees = -(a * rotSpeed * glm::pi<float>() / 180.0f);
  if (!std::isfinite(degrees) || degrees == 0.0f) {
    return;
  }
  engine::Transform& t = transform();
  t.setRotation(engine::angleAxis(degrees, glm::vec3(0.0f, 1.0f, 0.0f)) * t.rotation());
}
