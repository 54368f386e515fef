/*
 * Applies the turn and the growth independently, each skipped while its rate is zero.
 */
#include "content/tunnel/item_motion.h"

#include <algorithm>

#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace content {

void ItemMotion::update() {
  const float dt = scene().time().deltaTime;
  engine::Transform& t = transform();
  if (degreesPerSecond != 0.0f) {
    t.rotate(axis, degreesPerSecond * dt);
  }
  if (growPerSecond != 0.0f) {
    // Growth reads x and writes all axes: 0.3 at 2.6 per second reaches 1.6 after half a second.
    const float s = std::min(t.localScale().x + growPerSecond * dt, maxScale);
    t.setLocalScale(glm::vec3(s));
  }
}

}  // namespace content
