#include "content/levels/autopilot.h"

#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <vector>

#include "audio/output_volume.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/transform.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel/tunnel_names.h"

namespace content {
namespace {

constexpr float kStep = 36.0f;
// An item whose ring is this close (world units) to the vehicle's has reached it: a touch is
// a frame away at any speed.
constexpr float kMetAhead = 1.5f;

// Other items are left out of the scores; a Ray weighs the same as a Hazard but counts in two
// lanes.
enum class ItemKind { Other, Cube, Hazard, Ray };

// What an item means to the vehicle, from the tags in its subtree: hazards win over cubes.
ItemKind kindOf(const engine::GameObject& o) {
  const std::string& tag = o.tag();
  if (tag == TunnelNames::kRayTag) {
    return ItemKind::Ray;
  }
  if (tag == TunnelNames::kBadTag || tag == TunnelNames::kFireTag ||
      tag == TunnelNames::kCrazyTag) {
    return ItemKind::Hazard;
  }
  ItemKind kind = tag == TunnelNames::kCubeTag ? ItemKind::Cube : ItemKind::Other;
  // Depth first: a hazard or ray ends the search at once, while a cube is only noted, because a
  // later child may still be a hazard.
  for (engine::Transform* c : o.transform().children()) {
    const ItemKind k = kindOf(c->gameObject());
    if (k == ItemKind::Ray || k == ItemKind::Hazard) {
      return k;
    }
    if (k == ItemKind::Cube) {
      kind = k;
    }
  }
  return kind;
}

// The % operator keeps the sign of its left side, so lanes is added before the second one: -1 of
// 10 gives -1, then 9.
int wrapLane(int lane, int lanes) { return ((lane % lanes) + lanes) % lanes; }

}  // namespace

void Autopilot::awake() {
  hook_ = scene().engine().addFrameHook([this] { steer(); });
}

// The hook's lambda holds this component's address, so it must not outlive the component.
void Autopilot::onDestroy() { hook_.reset(); }

void Autopilot::update() {
  sinceReport_ += scene().time().deltaTime;
  if (player == nullptr) {
    return;
  }
  if (!firstItemSeen_ && firstItemReached()) {
    firstItemSeen_ = true;
    char line[96];
    std::snprintf(line, sizeof line, "autopilot: first item reached at time=%.1f distance=%d",
                  scene().time().time, player->getWholeDistance());
    scene().log().info(line);
  }
  if (sinceReport_ < reportEvery) {
    return;
  }
  sinceReport_ = 0.0f;
  char line[192];
  std::snprintf(line, sizeof line,
                "autopilot: time=%.1f speed=%.2f loudness=%.3f distance=%d cubes=%d",
                scene().time().time, player->velocity,
                player->OutputVolume != nullptr ? player->OutputVolume->newScale : 0.0f,
                player->getWholeDistance(), player->avatar != nullptr ? player->avatar->points : 0);
  scene().log().info(line);
}

bool Autopilot::firstItemReached() const {
  const PipeSystem* chain = player->pipeSystem;
  if (chain == nullptr) {
    return false;
  }
  for (const Pipe* pipe : chain->pipes) {
    for (engine::Transform* child : pipe->transform().children()) {
      const PipeItem* placed = child->gameObject().getComponent<PipeItem>();
      if (placed == nullptr || placed->rotater == nullptr ||
          kindOf(child->gameObject()) == ItemKind::Other) {
        continue;
      }
      // The rotater is on the tube's axis at the item's ring, the vehicle's ring is at the
      // origin; checked before the touch that may take the item away.
      if (glm::length(placed->rotater->transform().position()) <= kMetAhead) {
        return true;
      }
    }
  }
  return false;
}

// Reads the target rotation as a turn about x, the tube's axis. Using the target and not the
// current pose means a step already under way counts as done. 72 degrees is lane 2; -36 is -1,
// wrapped to 9.
int Autopilot::targetLane() const {
  const glm::quat q = player->_targetRotation;
  const float degrees = glm::degrees(2.0f * std::atan2(q.x, q.w));
  return wrapLane(static_cast<int>(std::lround(degrees / kStep)), lanes);
}

bool Autopilot::seeking() const {
  return seekHazardAt >= 0.0f && !hitSeen_ && scene().time().time >= seekHazardAt;
}

int Autopilot::chooseLane() const {
  std::vector<float> score(static_cast<size_t>(lanes), 0.0f);
  // At equal distance one hazard outweighs ten cubes, in either direction.
  const float hazardWeight = seeking() ? 10.0f : -10.0f;
  const PipeSystem* chain = player->pipeSystem;
  for (size_t i = 1; i < chain->pipes.size(); ++i) {
    for (engine::Transform* child : chain->pipes[i]->transform().children()) {
      engine::GameObject& item = child->gameObject();
      const PipeItem* placed = item.getComponent<PipeItem>();
      if (placed == nullptr || placed->rotater == nullptr || item.pendingDestroy()) {
        continue;
      }
      const ItemKind kind = kindOf(item);
      if (kind == ItemKind::Other) {
        continue;
      }
      // The rotater sits on the tube's axis; its +y points at the item's lane on the wall.
      const engine::Transform& rotater = placed->rotater->transform();
      const float ahead = rotater.position().x;
      // The small allowance behind zero keeps items the vehicle is still passing in the scores.
      if (ahead < -0.5f || ahead > lookAhead) {
        continue;
      }
      // The vehicle's lane a sits at (0, -cos a, -sin a) around the axis.
      const glm::vec3 d = rotater.transformDirection({0.0f, 1.0f, 0.0f});
      const float angle = glm::degrees(std::atan2(-d.z, -d.y));
      const int lane = wrapLane(static_cast<int>(std::lround(angle / kStep)), lanes);
      // Near items count more: 1.0 at the vehicle, 0.4 at 10 units ahead.
      const float nearness = 1.0f / (1.0f + 0.15f * std::max(ahead, 0.0f));
      if (kind == ItemKind::Cube) {
        score[static_cast<size_t>(lane)] += nearness;
      } else {
        score[static_cast<size_t>(lane)] += hazardWeight * nearness;
        if (kind == ItemKind::Ray) {  // a beam across the tube touches the opposite wall too
          score[static_cast<size_t>(wrapLane(lane + lanes / 2, lanes))] += hazardWeight * nearness;
        }
      }
    }
  }
  const int here = targetLane();
  // Staying put is the starting choice and another lane must beat it clearly, so ties cause no
  // movement. A cube 10 units ahead scores 0.4: one lane away that leaves 0.1 after the step cost
  // and is worth a move, two lanes away it leaves -0.2 and is not.
  int best = here;
  float bestScore = score[static_cast<size_t>(here)];
  for (int offset = -2; offset <= 2; ++offset) {
    const int lane = wrapLane(here + offset, lanes);
    // Each step away costs a little, so the vehicle only moves for a reason; the lanes crossed
    // on the way count too, since the vehicle sweeps through them.
    float s = score[static_cast<size_t>(lane)] - 0.3f * static_cast<float>(std::abs(offset));
    for (int k = 1; k < std::abs(offset); ++k) {
      const float crossed =
          score[static_cast<size_t>(wrapLane(here + (offset < 0 ? -k : k), lanes))];
      // Only negative scores of crossed lanes count, at half weight; cubes passed on the way earn
      // nothing.
      s += std::min(crossed, 0.0f) * 0.5f;
    }
    if (s > bestScore + 1e-4f) {
      best = lane;
      bestScore = s;
    }
  }
  return best;
}

void Autopilot::steer() {
  if (player != nullptr && player->dieStart) {
    hitSeen_ = true;
  }
  if (player == nullptr || player->pipeSystem == nullptr || player->pipeSystem->pipes.empty() ||
      player->currentPipe == nullptr || player->dieStart) {
    return;
  }
  engine::Input& input = scene().input();
  const int here = targetLane();
  const int want = chooseLane();
  int diff = wrapLane(want - here, lanes);
  if (diff > lanes / 2) {
    diff -= lanes;
  }
  // A touch that comes down during a turn is a tap the run keeps for after it; the autopilot
  // only steers from where the turn leads, so it starts no touch until the turn is done.
  const bool turning =
      player->rotater != nullptr &&
      !engine::rotationsEqual(player->rotater->localRotation(), player->_targetRotation);
  if (diff == 0 || (turning && !holding_)) {
    input.setTouches({});
    holding_ = false;
    return;
  }
  holding_ = true;
  // A left touch turns by -36 degrees for a vehicle inside the tube.
  const bool left = (diff < 0) == player->inside;
  const glm::vec2 screen = input.screenSize();
  input.setTouches({engine::Touch{99,
                                  {screen.x * (left ? 0.25f : 0.75f), screen.y * 0.25f},
                                  {},
                                  engine::TouchPhase::Stationary}});
}

}  // namespace content
