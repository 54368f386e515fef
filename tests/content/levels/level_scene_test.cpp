#include "content/levels/level_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio/output_volume.h"
#include "content/levels/autopilot.h"
#include "content/scene_registry.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "support/headless_game.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_item.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"

namespace {

using testing_support::HeadlessGame;

// Level1, started and one frame old. The scene inside h owns both objects, so the pointers must
// not outlive this struct.
struct LevelRun {
  HeadlessGame h{7};
  Player* player = nullptr;
  OutputVolume* follower = nullptr;

  // ASSERT cannot return from a constructor, so a failed activation is only recorded here; tests
  // check the pointers for null before using them.
  explicit LevelRun(bool autoplay) {
    engine::HeadlessAudioBackend::install(h.engine());
    content::RunOptions options;
    options.autoplay = autoplay;
    content::registerScenes(h.engine().scenes(), options);
    EXPECT_TRUE(h.engine().scenes().activateNow("Level1"));
    h.frames(1);
    player = h.scene().findObjectOfType<Player>();
    follower = h.scene().findObjectOfType<OutputVolume>();
  }
};

TEST(LevelScene, ARunWithTheBuiltInTrackMovesAtTheMusicsSpeed) {
  LevelRun run(true);
  ASSERT_NE(run.player, nullptr);
  ASSERT_NE(run.follower, nullptr);
  EXPECT_GT(Player::lengthAS, 120.0f);  // the composed track is at least two minutes
  EXPECT_TRUE(run.player->aso->isPlaying());
  // Baseline for the object count after the run.
  const size_t objects = run.h.scene().objectCount();
  // Start values beyond the expected speeds, so the first sample replaces both.
  float lowest = 1e9f;
  float highest = 0.0f;
  const int startPipes = run.player->pipeSystem->NPipes;
  // 40 s of play: the intro is quiet and the first build-up loud.
  for (int i = 0; i < 60 * 40; ++i) {
    run.h.frames(1);
    // Skips roughly the first second, so that the speed at the start does not count as the lowest.
    if (i > 60) {
      lowest = std::min(lowest, run.player->velocity);
      highest = std::max(highest, run.player->velocity);
    }
  }
  // 2400 frames are 40 s, so the music clock may lag by up to a second.
  EXPECT_GT(run.player->aso->time(), 39.0f);
  EXPECT_GT(run.player->pipeSystem->NPipes, startPipes + 5);
  EXPECT_GT(Player::distanceTraveled, 40.0f);
  // Speed must come close to both ends of its range, which a constant speed in between would not
  // do.
  EXPECT_LT(lowest, run.player->min_velocity + 1.0f);
  EXPECT_GT(highest, run.player->max_velocity - 1.5f);
  // Segments are recycled and items come and go: the object count stays bounded.
  EXPECT_LT(run.h.scene().objectCount(), objects * 2);
  EXPECT_EQ(run.h.engine().failureCount(), 0);
}

// What the player sees: touching the left half of the screen moves the vehicle to the left of
// the picture, the right half to the right (the camera follows the step with a lag, so the
// vehicle swings out to that side and comes back to the middle).
TEST(LevelScene, SteeringMovesTheVehicleTowardTheSideTouched) {
  // Each side gets a fresh run, so no leftover swing from the first affects the second.
  for (const bool left : {true, false}) {
    LevelRun run(false);
    engine::GameObject* seat = run.h.scene().find("Seat");
    ASSERT_NE(seat, nullptr);
    engine::Camera* camera = engine::Camera::main(run.h.scene());
    ASSERT_NE(camera, nullptr);
    // Viewport x grows to the right with 0.5 in the middle, so the vehicle must start centred.
    const float before = camera->worldToViewportPoint(seat->transform().position()).x;
    EXPECT_NEAR(before, 0.5f, 0.02f);
    const glm::vec2 screen = run.h.engine().input().screenSize();
    // On a screen 1000 wide the touch lands at x = 200 or x = 800, well inside its half.
    run.h.engine().input().setTouches(
        {engine::Touch{0, {screen.x * (left ? 0.2f : 0.8f), screen.y * 0.3f}, {}, {}}});
    float lowest = before;
    float highest = before;
    for (int i = 0; i < 90; ++i) {
      run.h.frames(1);
      // The touch lasts two frames; the other 88 let the camera catch up.
      if (i == 1) {
        run.h.engine().input().setTouches({});
      }
      const float x = camera->worldToViewportPoint(seat->transform().position()).x;
      lowest = std::min(lowest, x);
      highest = std::max(highest, x);
    }
    // The vehicle must swing out to the touched side and hardly overshoot on its return. Starting
    // at 0.5, a left touch must take x below 0.47 and keep it under 0.505.
    if (left) {
      EXPECT_LT(lowest, before - 0.03f);
      EXPECT_LT(highest, before + 0.005f);
    } else {
      EXPECT_GT(highest, before + 0.03f);
      EXPECT_GT(lowest, before - 0.005f);
    }
  }
}

TEST(LevelScene, TheRunFliesTheVehicleChosenInTheGarage) {
  const struct {
    int stored;
    const char* model;
  } cases[] = {{2, "TwinRacer"}, {3, "Hauler"}, {7, "Saucer"}};
  for (const auto& c : cases) {
    HeadlessGame h;
    engine::HeadlessAudioBackend::install(h.engine());
    // The choice must be stored before the level is activated, because the vehicle is built with
    // the scene.
    h.engine().prefs().setInt("NVehicle", c.stored);
    content::registerScenes(h.engine().scenes());
    ASSERT_TRUE(h.engine().scenes().activateNow("Level1"));
    h.frames(1);
    engine::GameObject* holder = h.scene().find("VehicleHolder");
    ASSERT_NE(holder, nullptr);
    // Exactly one child, so the chosen model does not share the holder with another.
    ASSERT_EQ(holder->transform().childCount(), 1) << c.stored;
    engine::Transform* model = holder->transform().child(0);
    EXPECT_EQ(model->gameObject().name(), c.model) << c.stored;
    EXPECT_NEAR(glm::length(model->localPosition()), 0.0f, 1e-6f);
    auto* player = h.scene().findObjectOfType<Player>();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->model, holder);  // the lean animation turns the holder with the copy
    EXPECT_EQ(h.engine().failureCount(), 0);
  }
}

TEST(LevelScene, EveryLevelBuilds) {
  for (int level = 1; level <= content::kLevelCount; ++level) {
    HeadlessGame h;
    engine::HeadlessAudioBackend::install(h.engine());
    content::registerScenes(h.engine().scenes());
    ASSERT_TRUE(h.engine().scenes().activateNow(content::levelSceneName(level)));
    h.frames(3);
    auto* player = h.scene().findObjectOfType<Player>();
    ASSERT_NE(player, nullptr) << level;
    // Ties the scene's name to the level number its player carries.
    EXPECT_EQ(player->Actuallevel, level);
    EXPECT_EQ(h.engine().failureCount(), 0) << level;
  }
}

// Distance from the vehicle's ring to the nearest cube or hazard still in the tube.
float nearestItem(const Player& player) {
  float nearest = INFINITY;
  for (const Pipe* pipe : player.pipeSystem->pipes) {
    for (const engine::Transform* child : pipe->transform().children()) {
      const auto* item = child->gameObject().getComponent<PipeItem>();
      if (item == nullptr || item->rotater == nullptr ||
          child->gameObject().getComponentsInChildren<engine::Collider>().empty()) {
        continue;
      }
      // The rotater sits on the tube's axis at the item's ring; the vehicle's ring is at the
      // origin.
      nearest = std::min(nearest, glm::length(item->rotater->transform().position()));
    }
  }
  return nearest;
}

// The tube's first cubes and obstacles are met within about five seconds of the start, in a
// tutorial run and in a later one, and none is so close at the start that it cannot be seen
// coming.
TEST(LevelScene, TheFirstItemsComeWithinFiveSecondsInEveryLevelTutorialOrNot) {
  for (int level = 1; level <= content::kLevelCount; ++level) {
    for (const bool pastTutorial : {false, true}) {
      SCOPED_TRACE(content::levelSceneName(level) + (pastTutorial ? ", fourth run" : ", first"));
      HeadlessGame h{static_cast<uint64_t>(level)};
      engine::HeadlessAudioBackend::install(h.engine());
      if (pastTutorial) {
        h.engine().prefs().setInt("Tutorial", 3);
      }
      content::registerScenes(h.engine().scenes());
      ASSERT_TRUE(h.engine().scenes().activateNow(content::levelSceneName(level)));
      h.frames(1);
      const Player* player = h.scene().findObjectOfType<Player>();
      ASSERT_NE(player, nullptr);
      EXPECT_GT(nearestItem(*player), 6.0f);
      const double start = h.scene().time().time;
      while (nearestItem(*player) > 1.0f && h.scene().time().time - start < 10.0) {
        h.frames(1);
      }
      const double met = h.scene().time().time - start;
      EXPECT_LT(met, 5.0);
      EXPECT_GT(met, 1.5);
    }
  }
}

}  // namespace

TEST(LevelScene, FlyingStraightTheVehicleTouchesCubesAndHazardsAndTakesThemWhole) {
  testing_support::HeadlessGame h{3};
  engine::HeadlessAudioBackend::install(h.engine());
  engine::PhysicsWorld::install(h.engine());
  // Past the tutorial, whose reactive hints would clear the flags counted here.
  h.engine().prefs().setInt("Tutorial", 3);
  content::registerScenes(h.engine().scenes(), content::RunOptions{});
  ASSERT_TRUE(h.engine().scenes().activateNow("Level1"));
  h.frames(1);
  Avatar* avatar = h.scene().findObjectOfType<Avatar>();
  ASSERT_NE(avatar, nullptr);
  const PipeSystem* chain = h.scene().findObjectOfType<Player>()->pipeSystem;
  int good = 0;
  int bad = 0;
  int leftovers = 0;  // frames × item parts left in the tube after their tagged part was taken
  for (int i = 0; i < 60 * 60; ++i) {
    h.frames(1);
    good += avatar->detColisionGood ? 1 : 0;
    bad += avatar->detColision || avatar->detColisionRay ? 1 : 0;
    avatar->detColisionGood = avatar->detColision = avatar->detColisionRay = false;
    for (const Pipe* pipe : chain->pipes) {
      for (const engine::Transform* child : pipe->transform().children()) {
        const engine::GameObject& item = child->gameObject();
        const bool touchable = item.name() != "Burst" && item.getComponent<PipeItem>() != nullptr;
        leftovers += touchable && item.getComponentsInChildren<engine::Collider>().empty() ? 1 : 0;
      }
    }
  }
  EXPECT_GT(good, 0);
  EXPECT_GT(bad, 0);  // trivial mode: hits cost cubes but never end the run
  EXPECT_EQ(leftovers, 0);
  EXPECT_FALSE(h.scene().findObjectOfType<Player>()->dieFinal);
}
