#include "tunnel/player.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <thread>

#include "audio/music_list_manger.h"
#include "engine/audio/audio_test_util.h"
#include "player_rig.h"

namespace {

using tunnel_testing::PlayerRig;

constexpr float kDt = 1.0f / 60.0f;

// The follower measures before the run controller reads it, wherever the scene created them:
// a frame's speed follows that same frame's level (the rig's follower has damping 1).
TEST(Player, SpeedFollowsThisFramesLoudnessAndActiveSpeed) {
  PlayerRig rig;
  rig.frame();
  const struct {
    float loudness;
    float speed;
  } cases[] = {{0.0f, 2.0f}, {0.25f, 4.5f}, {0.5f, 7.0f},    {0.9f, 7.0f},
               {0.1f, 3.0f}, {0.0f, 2.0f},  {0.125f, 3.25f}, {0.4f, 6.0f}};
  for (const auto& c : cases) {
    rig.setLoudness(c.loudness);
    rig.frame();
    EXPECT_FLOAT_EQ(rig.follower().newScale, c.loudness);
    EXPECT_NEAR(rig.player().velocity, c.speed, 1e-5f) << c.loudness;
  }
  rig.player().ActiveSpeed(true, 15.0f);
  rig.setLoudness(1.0f);
  rig.frame();
  EXPECT_NEAR(rig.player().velocity, 15.0f, 1e-5f);
  rig.player().ActiveSpeed(false, 10.0f);
  rig.frame();
  EXPECT_NEAR(rig.player().velocity, 10.0f, 1e-5f);  // not the configured 7
}

// Whatever non-finite value reaches the speed (a broken loudness, a broken speed setting, a
// speed held through a crash), the speed, the distance and the tube's turn stay finite, and the
// distance label stays a plain non-negative number.
TEST(Player, NonFiniteLoudnessOrSpeedKeepsTheRunFinite) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    std::function<void(PlayerRig&)> spoil;
  } cases[] = {
      {"loudness nan", [&](PlayerRig& r) { r.follower().newScale = nan; }},
      {"loudness +inf", [&](PlayerRig& r) { r.follower().newScale = inf; }},
      {"loudness -inf", [&](PlayerRig& r) { r.follower().newScale = -inf; }},
      {"top speed nan", [&](PlayerRig& r) { r.player().ActiveSpeed(true, nan); }},
      {"top speed +inf", [&](PlayerRig& r) { r.player().ActiveSpeed(true, inf); }},
      {"minimum speed nan", [&](PlayerRig& r) { r.player().min_velocity = nan; }},
      {"held crash speed nan",
       [&](PlayerRig& r) {
         r.player().dieStart = true;
         r.player().velocity = nan;
       }},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.setLoudness(0.3f);
    rig.frame();
    rig.frame();
    const float before = Player::distanceTraveled;
    for (int i = 0; i < 30; ++i) {
      c.spoil(rig);
      rig.frame();
      ASSERT_TRUE(std::isfinite(rig.player().velocity)) << c.name << " frame " << i;
      ASSERT_TRUE(std::isfinite(Player::distanceTraveled)) << c.name << " frame " << i;
      ASSERT_TRUE(std::isfinite(rig.player().systemRotation)) << c.name << " frame " << i;
    }
    EXPECT_GE(Player::distanceTraveled, before) << c.name;
    const std::string& label = rig.distanceLabel().text;
    ASSERT_FALSE(label.empty()) << c.name;
    EXPECT_EQ(label.find_first_not_of("0123456789"), std::string::npos) << c.name << ": " << label;
  }
}

// The distance shown and saved is truncated to an int without an undefined cast.
TEST(Player, ADistanceBeyondIntOrNotFiniteShowsAndSavesSafely) {
  const struct {
    float distance;
    const char* label;
  } cases[] = {{12.9f, "12"},
               {3e9f, "2147483647"},
               {std::numeric_limits<float>::infinity(), "0"},
               {std::numeric_limits<float>::quiet_NaN(), "0"}};
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.setLoudness(0.0f);
    rig.frame();
    Player::distanceTraveled = c.distance;
    rig.player().min_velocity = 0.0f;
    rig.player().velocity = 0.0f;
    rig.frame();
    EXPECT_EQ(rig.distanceLabel().text, c.label) << c.distance;
    rig.player().LevelComplete();
    const int saved = rig.h().engine().prefs().getInt("Level2");
    EXPECT_EQ(std::to_string(saved), c.label) << c.distance;
  }
}

TEST(Player, DistanceIsHalfThePathAndTheLabelShowsItTruncated) {
  PlayerRig rig;
  rig.setLoudness(0.0f);  // 2 units a second
  rig.frame();
  const float before = Player::distanceTraveled;
  for (int i = 0; i < 170; ++i) {
    rig.frame(1.0f / 30.0f);  // 34/3 world units of travel
  }
  EXPECT_NEAR(Player::distanceTraveled - before, 17.0f / 3.0f, 1e-3f);
  ASSERT_NEAR(Player::distanceTraveled, 5.68f, 0.01f);
  EXPECT_EQ(rig.distanceLabel().text, "5");  // truncated, not rounded to 6
  EXPECT_EQ(rig.player().getDistance(), Player::distanceTraveled);
}

// Path along the centre line: the arcs of the segments left behind plus the part of the
// current one. It must grow by v·dt every frame, switch frames included.
TEST(Player, SegmentSwitchKeepsTheExcessAcrossDifferentRadii) {
  PlayerRig::Options options;
  options.config = tunnel_testing::smallConfig(10, 3, 6, 2.0f, 9.0f, 4, 0);
  PlayerRig rig(options);
  rig.setLoudness(0.5f);
  rig.frame();
  rig.frame();
  Player& p = rig.player();
  double path = 0.0;
  Pipe* current = p.currentPipe;
  double lastPosition = p.systemRotation / p.deltaToRotation;
  int switches = 0;
  for (int i = 0; i < 600; ++i) {
    const float oldDelta = p.deltaToRotation;
    const float oldArc = current->CurveAngle() / oldDelta;
    rig.frame(kDt);
    if (p.currentPipe != current) {
      ++switches;
      path += oldArc - lastPosition;
      current = p.currentPipe;
      lastPosition = 0.0;
    }
    const double position = p.systemRotation / p.deltaToRotation;
    path += position - lastPosition;
    lastPosition = position;
    ASSERT_NEAR(path, (i + 1) * 7.0 * kDt, 1e-3 * (1 + i * 0.01)) << "frame " << i;
  }
  EXPECT_GT(switches, 10);
}

TEST(Player, AtMostOneSwitchPerFrame) {
  PlayerRig::Options options;
  options.config = tunnel_testing::smallConfig(10, 1, 1, 2.0f, 2.0f, 4, 0);  // 0.5-unit segments
  PlayerRig rig(options);
  rig.frame();
  Player& p = rig.player();
  p.ActiveSpeed(false, 600.0f);  // 10 units a frame at full loudness
  rig.setLoudness(1.0f);
  rig.frame();
  const int before = rig.chain().NPipes;
  rig.frame(kDt);
  EXPECT_EQ(rig.chain().NPipes, before + 1);
  EXPECT_GE(p.systemRotation, p.currentPipe->CurveAngle());  // still past the end: next frame
}

// Every switch adds the new segment's twist and reduces the sum once: the value stays in
// [0, 360) for twists below 360, and a sum of 720 or more (a twist of 360 or more) leaves it.
TEST(Player, WorldRotationAddsEachTwistAndReducesItOnce) {
  int bigSums = 0;
  for (const uint64_t seed : {1u, 2u, 3u, 5u, 8u}) {
    PlayerRig::Options options;
    options.seed = seed;
    // 30 rings a segment: twists of 0 to 29 steps of 36 degrees, up to 1044.
    options.config = tunnel_testing::smallConfig(10, 30, 30, 5.0f, 5.0f, 4, 0);
    PlayerRig rig(options);
    rig.setLoudness(0.5f);
    rig.frame();
    Player& p = rig.player();
    Pipe* current = p.currentPipe;
    float previous = p.worldRotation;
    int switches = 0;
    for (int i = 0; i < 900 && switches < 25; ++i) {
      rig.frame(0.1f);
      if (p.currentPipe == current) {
        continue;
      }
      current = p.currentPipe;
      ++switches;
      const float twist = current->RelativeRotation();
      const float sum = previous + twist;
      const float once = sum < 0.0f ? sum + 360.0f : sum >= 360.0f ? sum - 360.0f : sum;
      ASSERT_FLOAT_EQ(p.worldRotation, once) << "seed " << seed << " switch " << switches;
      if (previous < 360.0f && twist < 360.0f) {
        EXPECT_GE(p.worldRotation, 0.0f);
        EXPECT_LT(p.worldRotation, 360.0f);
      }
      if (sum >= 720.0f) {
        ++bigSums;
        EXPECT_GE(p.worldRotation, 360.0f) << "reduced once only";
      }
      EXPECT_TRUE(engine::rotationsEqual(p.world->localRotation(),
                                         engine::angleAxis(p.worldRotation, {1, 0, 0})));
      previous = p.worldRotation;
    }
    EXPECT_GE(switches, 10) << "seed " << seed;
  }
  EXPECT_GT(bigSums, 0);
}

// One 36-degree step about x, as the steering builds it.
glm::quat step(float degrees) { return engine::angleAxis(degrees, {1, 0, 0}); }

TEST(Player, SteeringTouchRules) {
  const struct {
    std::vector<engine::Touch> touches;
    float expectedStep;
    const char* what;
  } cases[] = {
      {{engine::Touch{0, {100, 100}, {}, {}}}, -36.0f, "left half turns left"},
      {{engine::Touch{0, {1000, 100}, {}, {}}}, 36.0f, "right half turns right"},
      {{engine::Touch{0, {640, 100}, {}, {}}}, 36.0f, "the exact centre line steers right"},
      {{engine::Touch{0, {100, 600}, {}, {}}}, 0.0f, "the top quarter does not steer"},
      {{engine::Touch{0, {100, 100}, {}, {}}, engine::Touch{1, {1000, 100}, {}, {}}},
       0.0f,
       "two fingers do not steer"},
      {{}, 0.0f, "no touch"},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.frame();
    rig.input().setTouches(c.touches);
    rig.frame();
    EXPECT_TRUE(engine::rotationsEqual(rig.player()._targetRotation, step(c.expectedStep)))
        << c.what;
  }
}

TEST(Player, ATurnCompletesItsStepAndIgnoresASlideMeanwhile) {
  PlayerRig rig;
  rig.frame();
  Player& p = rig.player();
  rig.touch(1000, 100);
  rig.frame();
  ASSERT_TRUE(engine::rotationsEqual(p._targetRotation, step(36)));
  // The same finger slides to the other half mid-turn: no new tap, so nothing is kept.
  rig.input().setTouches({engine::Touch{0, {100, 100}, {-900, 0}, engine::TouchPhase::Moved}});
  rig.frame();
  EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(36)));
  rig.release();  // a released touch still completes the step
  int frames = 0;
  while (!engine::rotationsEqual(p.rotater->localRotation(), p._targetRotation) && frames < 600) {
    rig.frame();
    ++frames;
  }
  EXPECT_LT(frames, 600);
  rig.frame();  // the frame after completion reads input again: none, so the target stays
  EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(36)));
  EXPECT_TRUE(engine::rotationsEqual(p.rotater->localRotation(), step(36)));
}

// Fingers or steering keys as the platform reports them: Began on the first frame, Stationary
// while held, Ended on the frame after the release.
class Fingers {
 public:
  explicit Fingers(PlayerRig& rig) : rig_(rig) {}
  void press(int id, float x, float y = 100.0f) { held_.push_back({id, x, y, true}); }
  void lift(int id) {
    for (Held& h : held_) {
      if (h.id == id) h.ended = true;
    }
  }
  // Pressed for one frame, lifted the next.
  void tap(int id, float x, float y = 100.0f) {
    press(id, x, y);
    frame();
    lift(id);
  }
  void frame() {
    std::vector<engine::Touch> touches;
    for (Held& h : held_) {
      const engine::TouchPhase phase = h.ended   ? engine::TouchPhase::Ended
                                       : h.first ? engine::TouchPhase::Began
                                                 : engine::TouchPhase::Stationary;
      touches.push_back(engine::Touch{h.id, {h.x, h.y}, {}, phase});
      h.first = false;
    }
    rig_.input().setTouches(touches);
    rig_.frame();
    std::erase_if(held_, [](const Held& h) { return h.ended; });
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

 private:
  struct Held {
    int id;
    float x;
    float y;
    bool first;
    bool ended = false;
  };
  PlayerRig& rig_;
  std::vector<Held> held_;
};

constexpr float kLeftHalf = 100.0f;
constexpr float kRightHalf = 1000.0f;

// A tap during a running turn is kept (one, the latest) and taken when the turn ends; holding
// both halves does nothing and drops a kept step; letting go of one of two held halves steers
// to the other.
TEST(Player, QuickTapsDuringATurnAreKeptForWhenItEnds) {
  const struct {
    const char* what;
    std::function<void(Fingers&)> input;
    float finalStep;
  } cases[] = {
      {"two quick left taps: two steps",
       [](Fingers& f) {
         f.tap(1001, kLeftHalf);
         f.frames(3);
         f.tap(1001, kLeftHalf);
       },
       -72.0f},
      {"a tap within one frame (pressed and lifted) is kept too",
       [](Fingers& f) {
         f.tap(1001, kLeftHalf);
         f.frames(3);
         f.press(1001, kLeftHalf);
         f.lift(1001);
       },
       -72.0f},
      {"left then a quick right: back where it started",
       [](Fingers& f) {
         f.tap(1001, kLeftHalf);
         f.frames(2);
         f.tap(1002, kRightHalf);
       },
       0.0f},
      {"three taps in one turn keep one step",
       [](Fingers& f) {
         f.tap(1002, kRightHalf);
         for (int i = 0; i < 3; ++i) {
           f.frames(2);
           f.tap(1002, kRightHalf);
         }
       },
       72.0f},
      {"the latest tap of a turn wins",
       [](Fingers& f) {
         f.tap(1002, kRightHalf);
         f.frames(2);
         f.tap(1002, kRightHalf);
         f.frames(2);
         f.tap(1001, kLeftHalf);
       },
       0.0f},
      {"a tap in the top quarter is not kept",
       [](Fingers& f) {
         f.tap(1001, kLeftHalf);
         f.frames(2);
         f.tap(1001, kLeftHalf, 600.0f);
       },
       -36.0f},
      {"holding both halves does nothing",
       [](Fingers& f) {
         f.press(1001, kLeftHalf);
         f.press(1002, kRightHalf);
         f.frames(120);
         f.lift(1001);
         f.lift(1002);
       },
       0.0f},
      {"holding both halves drops a kept tap",
       [](Fingers& f) {
         f.tap(1001, kLeftHalf);
         f.frames(2);
         f.tap(1001, kLeftHalf);
         f.press(1001, kLeftHalf);
         f.press(1002, kRightHalf);
         f.frames(120);
         f.lift(1001);
         f.lift(1002);
       },
       -36.0f},
      {"letting go of right while left is held steers left",
       [](Fingers& f) {
         f.press(1001, kLeftHalf);
         f.press(1002, kRightHalf);
         f.frames(30);
         f.lift(1002);
         f.frame();
         f.frame();  // left alone now: the first step starts
         f.lift(1001);
       },
       -36.0f},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.frame();
    Player& p = rig.player();
    Fingers fingers(rig);
    c.input(fingers);
    fingers.frames(600);  // every kept step runs to its end
    EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(c.finalStep)))
        << c.what << ": heading " << p.steeringAngle();
    EXPECT_TRUE(engine::rotationsEqual(p.rotater->localRotation(), step(c.finalStep))) << c.what;
    EXPECT_FLOAT_EQ(p.steeringAngle(), c.finalStep) << c.what;
  }
}

// The log says where the vehicle came to rest and after how many steps, once per rest.
TEST(Player, TheLogTellsWhereTheSteeringCameToRest) {
  PlayerRig rig;
  rig.frame();
  Fingers fingers(rig);
  fingers.tap(1001, kLeftHalf);
  fingers.frames(3);
  fingers.tap(1001, kLeftHalf);
  fingers.frames(600);
  int rests = 0;
  for (const std::string& line : rig.h().logLines()) {
    if (line.find("steering: at rest") != std::string::npos) {
      ++rests;
      EXPECT_NE(line.find("at rest at -72 degrees after 2 steps"), std::string::npos) << line;
    }
  }
  EXPECT_EQ(rests, 1);
}

// Tilt beyond 0.1 either way overrides the touch of the same frame; |x| <= 0.1 keeps it; with
// the flag off tilt is ignored.
TEST(Player, TiltOverridesTouchBeyondTheDeadZoneOnlyWhenOn) {
  constexpr float kNoTouch = -1.0f;
  const struct {
    bool on;
    float tiltX;
    float touchX;
    float expectedStep;
    const char* what;
  } cases[] = {
      {false, 0.5f, 100.0f, -36.0f, "off: tilt right ignored, touch left turns"},
      {false, -0.5f, 1000.0f, 36.0f, "off: tilt left ignored, touch right turns"},
      {false, -0.5f, kNoTouch, 0.0f, "off: tilt alone does nothing"},
      {true, 0.5f, 100.0f, 36.0f, "tilt right beats touch left"},
      {true, -0.5f, 1000.0f, -36.0f, "tilt left beats touch right"},
      {true, -0.5f, kNoTouch, -36.0f, "tilt left alone"},
      {true, 0.11f, kNoTouch, 36.0f, "just past the dead zone to the right"},
      {true, -0.11f, kNoTouch, -36.0f, "just past the dead zone to the left"},
      {true, 0.1f, 100.0f, -36.0f, "0.1 keeps the touch (left)"},
      {true, -0.1f, 1000.0f, 36.0f, "-0.1 keeps the touch (right)"},
      {true, 0.05f, kNoTouch, 0.0f, "inside the dead zone without touch"},
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.frame();
    Player::accelerometer = c.on;
    if (c.touchX != kNoTouch) {
      rig.touch(c.touchX, 100);
    }
    rig.input().setAcceleration({c.tiltX, 0.0f, 0.0f});
    rig.frame();
    EXPECT_TRUE(engine::rotationsEqual(rig.player()._targetRotation, step(c.expectedStep)))
        << c.what;
    Player::accelerometer = false;
  }
}

// An on-screen control's press is one step, taken once the running turn is done.
TEST(Player, ASteeringControlPressIsOneStepTakenWhenTheVehicleIsFree) {
  PlayerRig rig;
  rig.frame();
  Player& p = rig.player();
  p.steerOnce(-1.0f);
  rig.frame();
  ASSERT_TRUE(engine::rotationsEqual(p._targetRotation, step(-36)));
  p.steerOnce(1.0f);  // during the turn: waits for it
  rig.frame();
  EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(-36)));
  int frames = 0;
  while (engine::rotationsEqual(p._targetRotation, step(-36)) && frames < 600) {
    rig.frame();
    ++frames;
  }
  EXPECT_LT(frames, 600);
  EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(0)));
  for (int i = 0; i < 600; ++i) {
    rig.frame();  // no further step without a further press
  }
  EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(0)));
  EXPECT_TRUE(engine::rotationsEqual(p.rotater->localRotation(), step(0)));
}

TEST(Player, ASteeringControlPressDuringACrashIsDropped) {
  PlayerRig rig;
  rig.frame();
  Player& p = rig.player();
  p.dieStart = true;
  p.steerOnce(1.0f);
  rig.frame();
  p.dieStart = false;
  rig.frame();
  EXPECT_TRUE(engine::rotationsEqual(p._targetRotation, step(0)));
}

TEST(Player, InsideFalseReversesTheSteering) {
  PlayerRig rig;
  rig.player().inside = false;
  rig.frame();
  rig.touch(1000, 100);
  rig.frame();
  EXPECT_TRUE(engine::rotationsEqual(rig.player()._targetRotation, step(-36)));
}

TEST(Player, TrackEndFiresOnceWithOneSecondLeft) {
  PlayerRig::Options options;
  options.clipSeconds = 3.0f;
  PlayerRig rig(options);
  rig.frame();
  EXPECT_FLOAT_EQ(Player::lengthAS, 3.0f);
  for (int i = 0; i < 300 && !rig.player().setFinish; ++i) {
    rig.frame();
  }
  ASSERT_TRUE(rig.player().setFinish);
  EXPECT_GE(rig.track().time(), 2.0f - 2 * kDt);
  EXPECT_LE(rig.track().time(), 2.0f + 2 * kDt);
  EXPECT_EQ(rig.banner().text, "TRACK COMPLETED");
  EXPECT_TRUE(rig.player().finish);
  EXPECT_FALSE(rig.player().items);
  rig.banner().text = "marker";
  for (int i = 0; i < 120; ++i) {
    rig.frame();
  }
  EXPECT_EQ(rig.banner().text, "marker");  // not handled a second time
}

TEST(Player, PreferencesAndTheirFallbacks) {
  PlayerRig plain;
  plain.frame();
  EXPECT_EQ(plain.player().language, "English");
  EXPECT_EQ(plain.player().max, 0);
  EXPECT_TRUE(plain.track().isPlaying());  // "TToUse" absent: the configured clip plays

  PlayerRig::Options options;
  options.prefs = [](engine::PrefStore& p) {
    p.setString("Language", "Spanish");
    p.setInt("Level2", 321);
    p.setString("TToUse", "Default");
  };
  PlayerRig set(options);
  set.frame();
  EXPECT_EQ(set.player().language, "Spanish");
  EXPECT_EQ(set.player().max, 321);
  EXPECT_TRUE(set.track().isPlaying());
}

TEST(Player, BestDistanceIsWrittenOnlyWhenBeaten) {
  PlayerRig::Options options;
  options.prefs = [](engine::PrefStore& p) { p.setInt("Level2", 10); };
  PlayerRig rig(options);
  rig.frame();
  Player::distanceTraveled = 10.9f;  // truncates to the stored best: nothing written
  rig.player().saveProgress();
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 10);
  Player::distanceTraveled = 11.2f;
  rig.player().saveProgress();
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 11);
}

// Braking takes 0.5 units a second of frame time off the held speed, at any frame rate, and
// stops at 0.
TEST(Player, BrakingIsHalfAUnitPerSecondDownToZero) {
  const struct {
    float dt;
    int frames;
    float start;
    float expected;
  } cases[] = {
      {0.1f, 10, 3.0f, 2.5f},           // one second
      {1.0f / 60.0f, 60, 3.0f, 2.5f},   // the same second at 60 frames
      {1.0f / 30.0f, 120, 3.0f, 1.0f},  // four seconds
      {0.1f, 100, 0.6f, 0.0f},          // ten seconds: stopped, never below 0
  };
  for (const auto& c : cases) {
    PlayerRig rig;
    rig.frame();
    Player& p = rig.player();
    p.dieStart = true;  // a crash holds the speed; only braking changes it
    p.velocity = c.start;
    for (int i = 0; i < c.frames; ++i) {
      rig.frame(c.dt);
      p.deshacelerar();
    }
    if (c.expected == 0.0f) {
      EXPECT_EQ(p.velocity, 0.0f) << c.dt;
    } else {
      EXPECT_NEAR(p.velocity, c.expected, 1e-4f) << c.dt << " x " << c.frames;
    }
  }
}

// Frames of 1/60 s, letting the loading thread work, until done() or 600 frames.
void framesUntil(PlayerRig& rig, const std::function<bool()>& done) {
  for (int i = 0; i < 600 && !done(); ++i) {
    rig.frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A chosen song that cannot be played (gone, empty, a folder, not a file location, or bytes
// that do not decode) must not leave a silent run whose bar never moves: the level's own track
// plays, the player reads why on the run's display in their language, and a choice stored by
// the menu goes back to the built-in music (a --track file is not stored, so nothing changes).
TEST(Player, AnUnplayableSongPlaysTheBuiltInTrackTellsThePlayerAndClearsTheChoice) {
  testing_support::TempDir dir;
  audio_test::writeFile(dir.file("empty.mp3"), std::string());
  std::vector<uint8_t> noise(5000);
  for (size_t i = 0; i < noise.size(); ++i) {
    noise[i] = static_cast<uint8_t>((i * 7919u) >> 3);
  }
  audio_test::writeFile(dir.file("noise.wav"), noise);
  audio_test::writeFile(dir.file("can\xE7\xE3o.ogg"), std::string());  // a Latin-1 name
  const struct {
    const char* name;
    std::string location;
    bool launch;  // given as --track instead of stored
    bool spanish;
    const char* shown;  // the file name the message gives
  } cases[] = {
      {"gone", "file:///" + dir.file("gone.mp3"), false, false, "gone.mp3"},
      {"empty", "file:///" + dir.file("empty.mp3"), false, true, "empty.mp3"},
      {"folder", "file:///" + dir.path().string(), false, false, ""},
      {"web address", "http://example.com/a.mp3", false, false, "http://example.com/a.mp3"},
      {"not audio", "file:///" + dir.file("noise.wav"), false, false, "noise.wav"},
      {"not audio, --track", "file:///" + dir.file("noise.wav"), true, true, "noise.wav"},
      {"empty, --track", "file:///" + dir.file("empty.mp3"), true, false, "empty.mp3"},
      {"non-UTF-8 name", "file:///" + dir.file("can\xE7\xE3o.ogg"), false, false,
       "can\xEF\xBF\xBD\xEF\xBF\xBDo.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig::Options options;
    const std::string stored = c.launch ? "file:///" + dir.file("stored.ogg") : c.location;
    options.prefs = [&c, stored](engine::PrefStore& p) {
      MusicListManger::nClip = 4;  // the menu's selected row, after the rig's fresh statics
      p.setString("TToUse", stored);
      p.setString("TToUseName", "the name");
      p.setString("Language", c.spanish ? "Spanish" : "English");
    };
    if (c.launch) {
      options.launchTrack = c.location;
    }
    PlayerRig rig(options);
    framesUntil(rig, [&] { return rig.h().logContains("could not be loaded"); });
    for (int i = 0; i < 60; ++i) {
      rig.frame();
    }
    EXPECT_TRUE(rig.h().logContains("the level's own track plays instead"));
    ASSERT_NE(rig.track().clip(), nullptr);
    EXPECT_EQ(rig.track().clip()->name(), "default");
    EXPECT_TRUE(rig.track().isPlaying());
    EXPECT_GT(rig.track().time(), 0.5f);  // the progress moves
    EXPECT_FLOAT_EQ(Player::lengthAS, 30.0f);
    EXPECT_TRUE(rig.ui().trackNotice->showing());
    EXPECT_TRUE(rig.ui().trackNoticePanel->activeSelf());
    const std::string& told = rig.ui().trackNoticeText->text;
    EXPECT_NE(
        told.find(c.spanish ? "Esta canción no se puede reproducir" : "This song cannot be played"),
        std::string::npos)
        << told;
    EXPECT_NE(told.find(c.spanish ? "Suena la música del nivel."
                                  : "The level's own music plays instead."),
              std::string::npos)
        << told;
    EXPECT_NE(told.find(c.shown), std::string::npos) << told;
    const engine::PrefStore& prefs = rig.h().engine().prefs();
    EXPECT_EQ(prefs.getString("TToUse"), c.launch ? stored : "Default");
    EXPECT_EQ(prefs.getString("TToUseName"), c.launch ? "the name" : "Default");
    EXPECT_EQ(MusicListManger::nClip, c.launch ? 4 : -1);
    // The message goes after a while of play, not at once.
    for (int i = 0; i < 8 * 60; ++i) {
      rig.frame();
    }
    EXPECT_FALSE(rig.ui().trackNoticePanel->activeSelf());
  }
  MusicListManger::nClip = -1;
}

// A song that loads needs no message and keeps the choice.
TEST(Player, APlayableSongIsPlayedWithoutAMessage) {
  testing_support::TempDir dir;
  const std::string wav = dir.file("fine.wav");
  audio_test::writeFile(wav,
                        audio_test::wav16(audio_test::steady({0.2f, 0.2f}, 44100 * 4), 2, 44100));
  PlayerRig::Options options;
  options.prefs = [&wav](engine::PrefStore& p) { p.setString("TToUse", "file:///" + wav); };
  PlayerRig rig(options);
  framesUntil(rig, [&] { return rig.h().logContains("playing file:///"); });
  rig.frame();
  EXPECT_EQ(rig.track().clip()->name(), "fine");
  EXPECT_FLOAT_EQ(Player::lengthAS, 4.0f);
  EXPECT_FALSE(rig.ui().trackNoticePanel->activeSelf());
  EXPECT_EQ(rig.h().engine().prefs().getString("TToUse"), "file:///" + wav);
}

// A scene whose track source has no clip: no length is known, so the track cannot end the run
// (the record's initial 10 seconds stay for the progress); a fetched track brings its length.
TEST(Player, ARunWithoutAConfiguredClipEndsOnlyByAKnownTrack) {
  testing_support::TempDir dir;
  const std::string wav = dir.file("short.wav");
  audio_test::writeFile(wav,
                        audio_test::wav16(audio_test::steady({0.2f, 0.2f}, 44100 * 3), 2, 44100));
  const struct {
    const char* stored;  // "TToUse", or null for none
    bool ends;
  } cases[] = {{nullptr, false}, {"file:///no/such/track.ogg", false}, {"", true}};
  for (const auto& c : cases) {
    PlayerRig::Options options;
    options.clipSeconds = 0.0f;
    const std::string location = c.stored == nullptr ? "" : *c.stored ? c.stored : "file:///" + wav;
    if (c.stored != nullptr) {
      options.prefs = [location](engine::PrefStore& prefs) { prefs.setString("TToUse", location); };
    }
    PlayerRig rig(options);
    rig.frame();
    EXPECT_FALSE(rig.player().setFinish) << location;  // not on the first frame
    framesUntil(rig, [&] { return rig.player().setFinish; });
    EXPECT_EQ(rig.player().setFinish, c.ends) << location;
    EXPECT_FLOAT_EQ(Player::lengthAS, c.ends ? 3.0f : 10.0f) << location;
    EXPECT_GT(Player::distanceTraveled, 1.0f) << location;
  }
}

// --track chooses a file for this launch: it plays instead of the stored choice, which stays.
TEST(Player, ALaunchTrackComesBeforeTheStoredChoiceAndLeavesIt) {
  testing_support::TempDir dir;
  const std::string wav = dir.file("launch.wav");
  audio_test::writeFile(wav,
                        audio_test::wav16(audio_test::steady({0.2f, 0.2f}, 44100 * 2), 2, 44100));
  PlayerRig::Options options;
  options.launchTrack = "file:///" + wav;
  options.prefs = [](engine::PrefStore& prefs) { prefs.setString("TToUse", "file:///stored.ogg"); };
  PlayerRig rig(options);
  const std::string played = "playing file:///" + wav + " (2 s)";
  framesUntil(rig, [&] { return rig.h().logContains(played); });
  EXPECT_TRUE(rig.h().logContains(played));
  EXPECT_FALSE(rig.h().logContains("stored.ogg"));
  EXPECT_FLOAT_EQ(Player::lengthAS, 2.0f);
  EXPECT_EQ(rig.h().engine().prefs().getString("TToUse"), "file:///stored.ogg");
}

}  // namespace

namespace {

TEST(PlayerWithoutTunnel, LogsAndStaysStillInsteadOfCrashing) {
  testing_support::HeadlessGame h;
  h.scene().beginBuild();
  auto& vehicle = h.scene().createObject("vehicle");
  h.scene().createObject("rotater", &vehicle.transform());
  auto& player = vehicle.addComponent<Player>();
  h.scene().endBuild();
  h.frames(5);
  EXPECT_TRUE(h.logContains("no tunnel chain is set"));
  EXPECT_EQ(player.currentPipe, nullptr);
  EXPECT_EQ(Player::distanceTraveled, 0.0f);
}

}  // namespace
