#include "tunnel/run_ghost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "audio/track_seed.h"
#include "engine/ui/text.h"
#include "player_rig.h"
#include "progression/pref_keys.h"
#include "tunnel/ghost_file.h"
#include "tunnel/ghost_placement.h"

namespace {

using testing_support::TempDir;
using tunnel_testing::PlayerRig;

constexpr float kDt = 1.0f / 60.0f;

PlayerRig::Options longChain(bool ghosts = true) {
  PlayerRig::Options o;
  o.config = tunnel_testing::smallConfig(10, 12, 12, 5.0f, 5.0f, 6, 0);
  o.clipSeconds = 120.0f;
  o.prefs = [ghosts](engine::PrefStore& p) { p.setInt(PrefKeys::kGhosts.name, ghosts ? 1 : 0); };
  return o;
}

// The run rig with what the level scene adds for the ghost: the song's seed, the ghost's object
// and seat, the HUD's gap line, and a data folder.
struct GhostRig {
  PlayerRig rig;
  RunGhost* ghost = nullptr;
  engine::GameObject* ghostObject = nullptr;
  engine::GameObject* gapPanel = nullptr;
  engine::Text* gap = nullptr;

  GhostRig(const std::string& dataDir, PlayerRig::Options options, bool songSeeded = true)
      : rig(std::move(options)) {
    engine::Paths paths;
    paths.dataDir = dataDir;
    rig.h().engine().services().set<engine::SystemServices>(
        std::make_unique<engine::HeadlessSystemServices>(paths));
    auto& s = rig.h().scene();
    if (songSeeded) {
      s.beginBuild();  // its creation hook, which seeds the run, sees the track's name
      s.createObject("TrackSeed").addComponent<TrackSeed>().builtInTrack = "Level2";
      s.endBuild();
    }
    ghostObject = &s.createObject("Ghost");
    auto& seat = s.createObject("GhostSeat", &ghostObject->transform());
    gapPanel = &s.createObject("GhostGapPanel");
    gap = &s.createObject("GhostGap", &gapPanel->transform()).addComponent<engine::Text>();
    ghost = &s.createObject("GhostRun").addComponent<RunGhost>();
    ghost->player = &rig.player();
    ghost->ghost = ghostObject;
    ghost->holder = &seat.transform();
    ghost->gapPanel = gapPanel;
    ghost->GhostGap = gap;
    rig.player().ghost = ghost;
  }

  // Frames at one speed (world units of path a second).
  void drive(float speed, int frames) {
    rig.player().min_velocity = rig.player().max_velocity = speed;
    for (int i = 0; i < frames; ++i) {
      rig.frame(kDt);
    }
  }
  GhostKey key() const { return *ghost->key(); }
};

TEST(RunGhost, TheGapIsShownInMetresInBothLanguages) {
  const struct {
    bool spanish;
    int metres;
    const char* text;
  } cases[] = {{false, 12, "Ghost +12 m"},
               {true, 12, "Fantasma +12 m"},
               {false, -3, "Ghost -3 m"},
               {true, -3, "Fantasma -3 m"},
               {false, 0, "Ghost 0 m"}};
  for (const auto& c : cases) {
    EXPECT_EQ(RunGhost::gapText(c.spanish, c.metres), c.text);
  }
}

TEST(RunGhost, ASavedRunBecomesTheGhostOfItsSongLevelAndDifficulty) {
  TempDir data;
  GhostKey key;
  {
    GhostRig first(data.path().string(), longChain());
    first.drive(2.0f, 300);  // 5 s at 2 units a second: a distance of 5
    first.rig.player().saveProgress();
    key = first.key();
    EXPECT_EQ(key.level, 2);
    EXPECT_FALSE(key.hard);
    EXPECT_EQ(key.song, TrackSeed::builtInIdentity("Level2"));
    EXPECT_FALSE(first.ghost->drawing());  // there was none to race
    EXPECT_FALSE(first.gapPanel->activeSelf());
  }
  GhostFile file(data.path().string(), key, false, nullptr);
  ASSERT_NE(file.best(), nullptr);
  EXPECT_EQ(file.best()->distance, 5);
  EXPECT_NEAR(file.best()->track.duration(), 5.0f, 0.1f);
  EXPECT_NEAR(file.best()->track.at(2.5f)->distance, 2.5f, 0.05f);

  // A faster run passes it: 2 s at 7 units a second is 7 against the ghost's 2.
  GhostRig second(data.path().string(), longChain());
  second.drive(7.0f, 120);
  EXPECT_TRUE(second.ghost->drawing());
  EXPECT_NEAR(second.ghost->gap(), -5.0f, 0.1f);
  EXPECT_EQ(second.gap->text, "Ghost -5 m");
  EXPECT_TRUE(second.gapPanel->activeSelf());
  // 10 of path behind is past the segment behind the vehicle: nothing to draw it on.
  EXPECT_FALSE(second.ghostObject->activeSelf());
  // It stops where its run stopped: 5 s in, it waits at 5 and the vehicle goes on.
  second.drive(7.0f, 300);
  EXPECT_NEAR(second.ghost->gap(), 5.0f - Player::distanceTraveled, 0.1f);
  second.rig.player().saveProgress();
  GhostFile after(data.path().string(), key, false, nullptr);
  ASSERT_NE(after.best(), nullptr);
  EXPECT_EQ(after.best()->distance, static_cast<int>(Player::distanceTraveled));
  EXPECT_GT(after.best()->distance, 5);
}

TEST(RunGhost, AShorterRunLeavesTheGhostAsItWas) {
  TempDir data;
  {
    GhostRig first(data.path().string(), longChain());
    first.drive(6.0f, 300);  // 15
    first.rig.player().saveProgress();
  }
  GhostRig second(data.path().string(), longChain());
  second.drive(2.0f, 300);  // 5
  second.rig.player().saveProgress();
  GhostFile file(data.path().string(), second.key(), false, nullptr);
  ASSERT_NE(file.best(), nullptr);
  EXPECT_EQ(file.best()->distance, 15);
  EXPECT_GT(second.ghost->gap(), 9.0f);
  EXPECT_EQ(second.gap->text, "Ghost +10 m");
  EXPECT_TRUE(second.ghostObject->activeSelf());  // 20 of path ahead, within the chain
}

TEST(RunGhost, TheSwitchHidesTheGhostButTheBestRunIsStillKept) {
  TempDir data;
  {
    GhostRig first(data.path().string(), longChain(false));
    first.drive(4.0f, 120);
    first.rig.player().saveProgress();
  }
  GhostRig second(data.path().string(), longChain(false));
  second.drive(6.0f, 120);
  EXPECT_FALSE(second.ghost->drawing());
  EXPECT_FALSE(second.ghostObject->activeSelf());
  EXPECT_FALSE(second.gapPanel->activeSelf());
  second.rig.player().saveProgress();
  GhostFile file(data.path().string(), second.key(), false, nullptr);
  ASSERT_NE(file.best(), nullptr);
  EXPECT_EQ(file.best()->distance, 6);
}

TEST(RunGhost, ATubeThatDoesNotFollowItsSongHasNoGhost) {
  TempDir data;
  GhostRig run(data.path().string(), longChain(), false);
  run.drive(4.0f, 120);
  run.rig.player().saveProgress();
  EXPECT_FALSE(run.ghost->key().has_value());
  EXPECT_FALSE(std::filesystem::exists(data.path() / GhostFile::kFolder));
}

RigidPose inPipe(const Pipe& pipe, const RigidPose& world) {
  return RigidPose::worldOf(pipe.transform()).inverse() * world;
}

void expectSamePose(const RigidPose& a, const RigidPose& b) {
  EXPECT_NEAR(glm::distance(a.position, b.position), 0.0f, 2e-3f);
  EXPECT_GT(std::abs(glm::dot(a.rotation, b.rotation)), 0.99999f);
}

// The ghost `s` ahead is where the vehicle is once it has travelled s without steering, on the
// same segment object, across a joint with its twist; `s` behind is where the vehicle was.
TEST(RunGhost, APoseAlongTheTubeIsWhereTheVehicleWillBe) {
  PlayerRig rig(longChain());
  rig.player().min_velocity = rig.player().max_velocity = 6.0f;  // 0.1 of path a frame
  rig.player().steerOnce(1.0f);
  for (int i = 0; i < 40; ++i) {
    rig.frame(kDt);
  }
  const PipeSystem& chain = rig.chain();
  const auto vehicle = [&] { return RigidPose::worldOf(*rig.player().rotater); };
  const RigidPose before = vehicle();
  Pipe* startPipe = rig.player().currentPipe;
  constexpr float kPath = 9.0f;  // a segment is 6 long: this crosses one joint at least
  const std::optional<RigidPose> ahead =
      poseAlongTube(chain, rig.player().systemRotation, kPath, before);
  ASSERT_TRUE(ahead);
  // The same as the vehicle itself when there is no gap.
  expectSamePose(*poseAlongTube(chain, rig.player().systemRotation, 0.0f, before), before);

  // Where ahead lies, in the frame of each segment, before the chain moves.
  std::vector<std::pair<Pipe*, RigidPose>> aheadInPipes;
  for (Pipe* p : chain.pipes) {
    aheadInPipes.push_back({p, inPipe(*p, *ahead)});
  }
  // Where the vehicle was on its segment, frame by frame.
  std::vector<std::pair<Pipe*, RigidPose>> trail;
  for (int i = 0; i < 90; ++i) {
    rig.frame(kDt);
    trail.push_back({rig.player().currentPipe, inPipe(*rig.player().currentPipe, vehicle())});
  }
  ASSERT_NE(rig.player().currentPipe, startPipe);
  Pipe* now = rig.player().currentPipe;
  int matched = 0;
  for (const auto& [pipe, pose] : aheadInPipes) {
    if (pipe == now) {
      expectSamePose(inPipe(*now, vehicle()), pose);
      ++matched;
    }
  }
  EXPECT_EQ(matched, 1);
  // 25 frames of 0.1 back.
  const std::optional<RigidPose> behind =
      poseAlongTube(chain, rig.player().systemRotation, -2.5f, vehicle());
  ASSERT_TRUE(behind);
  const auto& [thenPipe, thenPose] = trail[trail.size() - 26];
  expectSamePose(inPipe(*thenPipe, *behind), thenPose);

  // Past either end of the chain there is nothing to stand on.
  EXPECT_FALSE(poseAlongTube(chain, rig.player().systemRotation, 500.0f, vehicle()));
  EXPECT_FALSE(poseAlongTube(chain, rig.player().systemRotation, -500.0f, vehicle()));
  EXPECT_FALSE(poseAlongTube(chain, rig.player().systemRotation, std::nanf(""), vehicle()));
}

}  // namespace
