/*
 * Flies Level1 with and without the autopilot on the same seeds and compares what the vehicle
 * meets. Each flight steps the game frame by frame, walks the items in the current pipes and
 * records those that are both beside the vehicle and in its lane. Dodging must at least halve the
 * hazards, and the cubes met must increase.
 */
#include "content/levels/autopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/scene_registry.h"
#include "engine/audio/headless_audio_backend.h"
#include "support/headless_game.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"

namespace {

bool hasTag(const engine::GameObject& o, const char* tag);

// The tag may sit on the object or on any descendant, so the whole subtree is searched.
bool isHazard(const engine::GameObject& o) {
  const std::string& t = o.tag();
  if (t == "ObsBad" || t == "ObsBadFIre" || t == "ObsBadRay" || t == "ObsCrazy") {
    return true;
  }
  for (engine::Transform* c : o.transform().children()) {
    if (isHazard(c->gameObject())) {
      return true;
    }
  }
  return false;
}

bool hasTag(const engine::GameObject& o, const char* tag) {
  if (o.tag() == tag) {
    return true;
  }
  for (engine::Transform* c : o.transform().children()) {
    if (hasTag(c->gameObject(), tag)) {
      return true;
    }
  }
  return false;
}

struct Met {
  int hazards = 0;
  int cubes = 0;
};

// Hazards and cubes that pass the vehicle in the lane it is in, over two minutes of Level1.
Met itemsMet(bool autoplay, uint64_t seed) {
  testing_support::HeadlessGame h(seed);
  engine::HeadlessAudioBackend::install(h.engine());
  content::RunOptions options;
  options.autoplay = autoplay;
  content::registerScenes(h.engine().scenes(), options);
  EXPECT_TRUE(h.engine().scenes().activateNow("Level1"));
  h.frames(1);
  Player* player = h.scene().findObjectOfType<Player>();
  // An item stays within reach for several frames; a set counts it once.
  std::set<const engine::GameObject*> hazards;
  std::set<const engine::GameObject*> cubes;
  for (int frame = 0; frame < 60 * 120; ++frame) {
    h.frames(1);
    const glm::quat q = player->rotater->localRotation();
    // Turns the quaternion into degrees about x, which holds as long as the rotater turns about
    // that axis alone.
    const float vehicleAngle = 2.0f * std::atan2(q.x, q.w) * 57.295776f;
    for (Pipe* pipe : player->pipeSystem->pipes) {
      for (engine::Transform* child : pipe->transform().children()) {
        const PipeItem* item = child->gameObject().getComponent<PipeItem>();
        if (item == nullptr || item->rotater == nullptr) {
          continue;
        }
        const bool hazard = isHazard(child->gameObject());
        if (!hazard && !hasTag(child->gameObject(), "Obstacle")) {
          continue;
        }
        const engine::Transform& rotater = item->rotater->transform();
        // Only items within 0.3 of x = 0 count as passing now.
        if (std::abs(rotater.position().x) > 0.3f) {
          continue;
        }
        // Rays cross the tube; the others sit where the rotater's +y meets the wall.
        const glm::vec3 d = rotater.transformDirection({0.0f, 1.0f, 0.0f});
        float diff = std::atan2(-d.z, -d.y) * 57.295776f - vehicleAngle;
        // Wraps the difference to -180 .. 180, so 350 becomes -10 and counts as close.
        diff = std::remainder(diff, 360.0f);
        const bool ray = hasTag(child->gameObject(), "ObsBadRay");
        // A ray also hits with its far end: a difference of 175 becomes -5 after the half turn.
        if (std::abs(diff) < 18.0f ||
            (ray && std::abs(std::remainder(diff + 180.0f, 360.0f)) < 18.0f)) {
          (hazard ? hazards : cubes).insert(&child->gameObject());
        }
      }
    }
  }
  return {static_cast<int>(hazards.size()), static_cast<int>(cubes.size())};
}

TEST(Autopilot, DodgesHazardsAndTakesCubes) {
  Met straight;
  Met piloted;
  // Totals over several seeds keep one lucky layout from deciding the result.
  for (uint64_t seed : {3u, 4u, 5u}) {
    const Met s = itemsMet(false, seed);
    const Met p = itemsMet(true, seed);
    straight.hazards += s.hazards;
    straight.cubes += s.cubes;
    piloted.hazards += p.hazards;
    piloted.cubes += p.cubes;
  }
  EXPECT_GT(straight.hazards, 3);  // the levels do put hazards in the way
  EXPECT_LT(piloted.hazards * 2, straight.hazards)
      << "hazards met flying straight " << straight.hazards << ", piloted " << piloted.hazards;
  EXPECT_GT(piloted.cubes, straight.cubes)
      << "cubes met flying straight " << straight.cubes << ", piloted " << piloted.cubes;
}

}  // namespace
