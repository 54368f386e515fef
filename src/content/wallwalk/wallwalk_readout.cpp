/*
 * Turns the character's state into two on-screen labels and a log. Late in each frame it reads the
 * controller, the gravity component and the animator, rewrites the labels, then compares a state
 * string with the last one logged. A small tracker keeps the last standing pose, measures how far
 * the character rises from it, and reports the height on landing.
 */
#include "content/wallwalk/wallwalk_readout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "content/wallwalk/wallwalk_texts.h"
#include "engine/animator/animator.h"
#include "engine/debug_lines.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "tunnel/body_gravity.h"
#include "tunnel/crazy_gravity.h"
#include "tunnel/player_controller.h"

namespace content {
namespace {

// Rises up to this height are not logged on landing: 0.2 stays silent, 0.3 is reported.
constexpr float kLoggedRise = 0.25f;  // world units

// Rounded to the digits shown; adding zero turns -0 into 0, so no readout shows "-0.00".
double shown(float v, double scale = 100.0) {
  // With scale 100, -0.004 becomes -0.4, rounds to -0, and the added zero makes it 0.
  return std::round(static_cast<double>(v) * scale) / scale + 0.0;
}

std::string vec(const glm::vec3& v) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", shown(v.x), shown(v.y), shown(v.z));
  return buf;
}

}  // namespace

std::string WallWalkReadout::surfaceTitle(const std::string& objectName, bool spanish) {
  for (const WallWalkTexts::SurfaceTitle& t : WallWalkTexts::kSurfaceTitles) {
    if (objectName == t.object) {
      return t.title.in(spanish);
    }
  }
  // "-" is what surfaceName returns when nothing attracts the character; any other unlisted name
  // is shown as it is.
  return objectName == "-" ? WallWalkTexts::kNoSurface.in(spanish) : objectName;
}

std::string WallWalkReadout::surfaceName() const {
  if (gravity == nullptr || gravity->atractor == nullptr) {
    return "-";
  }
  return gravity->atractor->gameObject().name();
}

void WallWalkReadout::logPose(const std::string& state) {
  const engine::Transform& t = controller->transform();
  const glm::vec3 up = t.rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
  scene().log().info("WallWalk pose: " + state + " pos=" + vec(t.position()) + " up=" + vec(up));
}

void WallWalkReadout::lateUpdate() {
  if (controller == nullptr) {
    return;
  }
  const engine::Transform& t = controller->transform();
  const glm::vec3 position = t.position();
  const glm::vec3 up = t.rotation() * glm::vec3(0.0f, 1.0f, 0.0f);
  const std::string surface = surfaceName();
  const bool walking = animator != nullptr && animator->getBool("CorrerEnabled");
  const bool grounded = controller->isGrounded;

  if (surfaceLabel != nullptr) {
    std::string text = WallWalkTexts::kSurface.in(spanish) + surfaceTitle(surface, spanish);
    if (controller->jumping) {
      text += WallWalkTexts::kJumping.in(spanish);
    }
    surfaceLabel->text = text;
  }
  if (poseLabel != nullptr) {
    char buf[128];
    // The scale passed to shown has to match the printed digits: 10 for one decimal, 100 for two.
    std::snprintf(buf, sizeof buf, "x %.1f  y %.1f  z %.1f   ↑ %.2f %.2f %.2f",
                  shown(position.x, 10.0), shown(position.y, 10.0), shown(position.z, 10.0),
                  shown(up.x), shown(up.y), shown(up.z));
    poseLabel->text = buf;
    // The coordinates are for development: they show with the development view (F3).
    const bool shown = engine::DebugLines::of(scene().engine()).shown();
    if (poseLabel->gameObject().activeSelf() != shown) {
      poseLabel->gameObject().setActive(shown);
    }
  }

  // Position and up stay out of this string; with them, nearly every walking frame would count as
  // a change and be logged.
  const std::string state = "surface=" + surface + " jumping=" + (controller->jumping ? "1" : "0") +
                            " walking=" + (walking ? "1" : "0") +
                            " grounded=" + (grounded ? "1" : "0");
  if (state != lastState_) {
    lastState_ = state;
    logPose(state);
  }

  // The height of a free jump along the up axis it set off with, from where the character last
  // stood; drops (off a ramp's end, settling after a wall jump) are not jumps.
  if (controller->jumping) {
    airborne_ = false;
  } else if (grounded) {
    if (airborne_ && rise_ > kLoggedRise) {
      char buf[48];
      std::snprintf(buf, sizeof buf, "WallWalk landed: rise=%.2f", static_cast<double>(rise_));
      scene().log().info(buf);
    }
    airborne_ = false;
    // Refreshed on every grounded frame, so in the air it still holds the pose of the last
    // grounded one.
    standPosition_ = position;
    standUp_ = up;
  } else {
    if (!airborne_) {
      airborne_ = true;
      rise_ = 0.0f;
    }
    // Only movement along the old up counts: with up at (0, 1, 0), going from y 0.25 to 2.25 is a
    // rise of 2, however far the character travels sideways. The maximum starts at 0, so a plain
    // fall stays at 0.
    rise_ = std::max(rise_, glm::dot(position - standPosition_, standUp_));
  }
}

}  // namespace content
