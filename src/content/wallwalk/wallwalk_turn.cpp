/*
 * Adds up one frame's turn from two sources, a held axis and a drag, and applies it as a single
 * rotation about the character's own up.
 */
#include "content/wallwalk/wallwalk_turn.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "tunnel/player_controller.h"

namespace content {
namespace {

bool dragging(const engine::Input& input) {
  if (input.mouseButton(0) || input.mouseButton(1) || input.mouseButton(2)) {
    return true;
  }
  return std::any_of(input.touches().begin(), input.touches().end(),
                     [](const engine::Touch& t) { return t.phase == engine::TouchPhase::Moved; });
}

}  // namespace

void WallWalkTurn::update() {
  if (controller != nullptr && controller->jumping) {
    return;
  }
  const engine::Input& input = scene().engine().input();
  // The axis is a rate, so it is scaled by time: 120 degrees a second over 1/60 s gives 2. A drag
  // is already a distance, so it is not.
  float degrees =
      std::clamp(input.axis("Turn"), -1.0f, 1.0f) * turnSpeed * scene().time().deltaTime;
  if (dragging(input)) {
    degrees += input.axis("Mouse X") * dragDegrees;
  }
  if (std::isfinite(degrees) && degrees != 0.0f) {
    // A positive turn about up takes forward toward the right.
    transform().rotate({0.0f, 1.0f, 0.0f}, degrees);
  }
}

}  // namespace content
