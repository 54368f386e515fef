// The tube a song gives is the same however the run is played: the segments and their items
// come from the song's seed alone, not from the speed, the frame times or what the vehicle
// takes on the way, so a ghost of one run rides the tube of the next.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "content/levels/level_scene.h"
#include "content/scene_registry.h"
#include "content/tunnel/tube_log.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/physics/physics_world.h"
#include "support/headless_game.h"
#include "tunnel/generator.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"

namespace {

constexpr size_t kSegments = 30;

// A run of Level1 on its own track, driven at speed(frame) world units a second with frames of
// dt(frame) seconds until kSegments segments are set up; each is told as a line.
std::vector<std::string> playedTube(const std::function<float(int)>& speed,
                                    const std::function<float(int)>& dt,
                                    std::optional<uint64_t> reseed = std::nullopt) {
  testing_support::HeadlessGame h;
  engine::HeadlessAudioBackend::install(h.engine());
  engine::PhysicsWorld::install(h.engine());
  content::registerScenes(h.engine().scenes(), content::RunOptions{});
  EXPECT_TRUE(h.engine().scenes().activateNow("Level1"));
  engine::Scene& scene = h.scene();
  if (reseed) {
    h.engine().random().setSeed(*reseed);
  }
  std::vector<std::string> lines;
  auto& log = scene.createObject("TubeLog").addComponent<content::TubeLog>();
  log.chain = scene.findObjectOfType<PipeSystem>();
  log.generator = scene.findObjectOfType<Generator>();
  log.sink = [&lines](const std::string& line) { lines.push_back(line); };
  Player* player = scene.findObjectOfType<Player>();
  EXPECT_NE(player, nullptr);
  for (int frame = 0; player != nullptr && lines.size() < kSegments && frame < 200000; ++frame) {
    player->min_velocity = player->max_velocity = speed(frame);
    h.frames(1, dt(frame));
  }
  EXPECT_FALSE(player != nullptr && player->finish) << "the track ended before the segments";
  EXPECT_GE(lines.size(), kSegments);
  lines.resize(kSegments);
  return lines;
}

TEST(LevelTube, TheSameSongGivesTheSameSegmentsAndItemsWhateverTheSpeed) {
  const std::vector<std::string> steady =
      playedTube([](int) { return 7.0f; }, [](int) { return 1.0f / 60.0f; });
  // Two seconds flat out, two slow; frames of a slow machine, a fast one and the longest step.
  const std::vector<std::string> uneven =
      playedTube([](int frame) { return (frame / 120) % 2 == 0 ? 15.0f : 3.0f; },
                 [](int frame) {
                   const float steps[] = {1.0f / 30.0f, 1.0f / 144.0f, 0.1f, 1.0f / 60.0f};
                   return steps[frame % 4];
                 });
  ASSERT_EQ(steady.size(), uneven.size());
  for (size_t i = 0; i < steady.size(); ++i) {
    EXPECT_EQ(steady[i], uneven[i]) << "segment " << i;
  }
  // The lines do tell tubes apart: another seed gives other segments.
  const std::vector<std::string> other =
      playedTube([](int) { return 7.0f; }, [](int) { return 1.0f / 60.0f; }, 99);
  EXPECT_NE(steady, other);
  EXPECT_NE(steady[0].find("\"curveRadius\""), std::string::npos);
  EXPECT_NE(steady[8].find("\"objects\":[{"), std::string::npos) << steady[8];
}

}  // namespace
