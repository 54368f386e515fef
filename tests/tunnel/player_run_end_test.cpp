#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/track_seed.h"
#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "player_rig.h"
#include "progression/save_load.h"
#include "progression/song_records.h"

namespace {

using tunnel_testing::PlayerRig;

constexpr const char* kOffer = "Watch an ad to continue where you left off? Attempts left: ";

void frames(PlayerRig& rig, int n) {
  for (int i = 0; i < n; ++i) {
    rig.frame();
  }
}

// A run well under way: the track playing, a distance of 40 travelled, a best of 30 before it.
PlayerRig::Options running(int best = 30) {
  PlayerRig::Options o;
  // Long enough that the track does not end by itself: the longest test here advances a little
  // over nine seconds.
  o.clipSeconds = 60.0f;
  // The value is captured by copy because the function is called later, in the rig's constructor,
  // after this one has returned.
  o.prefs = [best](engine::PrefStore& p) { p.setInt("Level2", best); };
  return o;
}

// From a game over: an ad watched to the end, continue now, 3-2-1, the run flies on.
void continueAfterAd(PlayerRig& rig) {
  Player& p = rig.player();
  p.continueGamePopUp();
  p.setOnContinue();
  p.revivePlusCounter();
  frames(rig, 185);
  ASSERT_FALSE(p.dieFinal);
}

void startRun(PlayerRig& rig) {
  rig.setLoudness(0.2f);
  frames(rig, 3);
  // Set after the frames, which would otherwise add to it. It also overwrites whatever an earlier
  // test left in the static.
  Player::distanceTraveled = 40.0f;
}

TEST(RunEnd, ACrashFadesTheMusicAndGameOverFreezesAndSaves) {
  PlayerRig rig(running());
  startRun(rig);
  Player& p = rig.player();
  p.playerDieStart(0);
  EXPECT_TRUE(p.dieStart);
  // Between the two phases only dieStart is set, so the run is crashing but not yet frozen.
  EXPECT_FALSE(p.dieFinal);
  EXPECT_TRUE(rig.ui().black->getBool("active"));
  EXPECT_TRUE(rig.ui().vehicleAnimator->getBool("Die"));
  EXPECT_FALSE(rig.ui().canvas->activeSelf());
  EXPECT_TRUE(rig.ui().explosion->isPlaying());
  EXPECT_FALSE(rig.ui().trail->emissionEnabled);
  // Ten frames are about 0.17 seconds, so the fade is under way but unfinished when Die is called.
  // Die must therefore silence the track itself.
  frames(rig, 10);
  EXPECT_LT(rig.track().volume(), 1.0f);  // fading out over 0.3 s
  p.Die();
  EXPECT_TRUE(p.dieFinal);
  EXPECT_FALSE(p.paused);
  EXPECT_EQ(rig.banner().text, "GAME OVER");
  EXPECT_TRUE(rig.ui().gameOver->activeSelf());
  EXPECT_FALSE(rig.track().isPlaying());
  EXPECT_EQ(rig.track().volume(), 0.0f);
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 40);
  EXPECT_EQ(p.max, 30);  // the best read at the start is kept for the run
}

TEST(RunEnd, ARepeatedCrashStartOnlyReplaysTheExplosionAndTheAnimation) {
  PlayerRig rig(running());
  startRun(rig);
  Player& p = rig.player();
  p.playerDieStart(0);
  frames(rig, 9);  // 0.15 s into the 0.3 s fade
  const float volume = rig.track().volume();
  // Cleared by hand so that the check below can see the second call set it again.
  rig.ui().vehicleAnimator->setBool("Die", false);
  p.playerDieStart(1);
  EXPECT_TRUE(rig.ui().vehicleAnimator->getBool("Die"));
  EXPECT_TRUE(rig.ui().explosionFire->isPlaying());
  rig.frame();
  EXPECT_LT(rig.track().volume(), volume);  // the same fade goes on; it did not restart at 1
}

TEST(RunEnd, PauseHoldsTheRunAndTheContinueControlRevivesAfterThreeTwoOne) {
  for (const char* language : {"Spanish", "English"}) {
    SCOPED_TRACE(language);
    PlayerRig rig(running());
    startRun(rig);
    Player& p = rig.player();
    p.language = language;
    p.Pause();
    // A pause freezes the run through the same dieFinal flag as a game over; paused is what tells
    // the two apart.
    EXPECT_TRUE(p.paused && p.dieFinal);
    EXPECT_EQ(rig.banner().text, std::string(language) == "Spanish" ? "PAUSA" : "PAUSE");
    EXPECT_FALSE(rig.track().isPlaying());
    EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 30);  // nothing saved on pause
    const float distance = Player::distanceTraveled;
    frames(rig, 60);
    EXPECT_FLOAT_EQ(Player::distanceTraveled, distance);  // the tube stands still
    // For a paused run this starts the countdown at once, without an ad offer.
    p.continueGamePopUp();
    EXPECT_FALSE(p.paused);
    EXPECT_FALSE(rig.ui().gameOver->activeSelf());
    // The countdown label is filled by the frame update, so one frame must pass before it reads
    // "3".
    rig.frame();
    EXPECT_EQ(rig.ui().contador->text, "3");
    EXPECT_TRUE(rig.ui().contador->enabled());
    frames(rig, 60);
    EXPECT_EQ(rig.ui().contador->text, "2");
    frames(rig, 60);
    EXPECT_EQ(rig.ui().contador->text, "1");
    EXPECT_TRUE(p.dieFinal);  // still frozen during the countdown
    // One frame more than a second, so rounding in the summed frame times cannot leave the
    // countdown just short. In all, 182 frames pass, slightly over three seconds.
    frames(rig, 61);
    EXPECT_FALSE(p.dieFinal || p.dieStart);
    EXPECT_FALSE(rig.ui().contador->enabled());
    EXPECT_TRUE(rig.ui().canvas->activeSelf());
    EXPECT_FALSE(rig.ui().black->getBool("active"));
    EXPECT_TRUE(rig.track().isPlaying());
    EXPECT_TRUE(rig.ui().trail->emissionEnabled);
    EXPECT_EQ(p.intentos, 0);  // a pause costs no attempt
    frames(rig, 5);
    EXPECT_GT(Player::distanceTraveled, distance);
  }
}

TEST(RunEnd, TheContinueOfferCountsAttemptsDownAndEndsWithNoMore) {
  PlayerRig rig(running());
  startRun(rig);
  Player& p = rig.player();
  // Three offers are available, shown as 3, 2 and 1 attempts left. The fourth pass finds none and
  // leaves the loop before any revival.
  for (int attempt = 0; attempt < 4; ++attempt) {
    SCOPED_TRACE(attempt);
    p.playerDieStart(0);
    p.Die();
    p.continueGamePopUp();
    EXPECT_TRUE(rig.ui().canvasAd->activeSelf());
    if (attempt == 3) {
      EXPECT_EQ(rig.ui().adPopUpText->text, "Sorry, you don't have any more attempts.");
      EXPECT_FALSE(rig.ui().continueButtonAd->activeSelf());
      EXPECT_TRUE(rig.ui().noMore->activeSelf());
      break;
    }
    EXPECT_EQ(rig.ui().adPopUpText->text, kOffer + std::to_string(3 - attempt));
    EXPECT_TRUE(rig.ui().continueButtonAd->activeSelf());
    EXPECT_FALSE(rig.ui().goButton->activeSelf());
    // Takes the place of a fully watched ad: the ad button gives way to the go button, but the
    // attempt is not yet counted.
    p.setOnContinue();
    EXPECT_EQ(rig.ui().adPopUpText->text,
              "Congratulations! Now you can press the button below to continue.");
    EXPECT_TRUE(rig.ui().goButton->activeSelf());
    EXPECT_FALSE(rig.ui().continueButtonAd->activeSelf());
    // Counts the attempt and starts the countdown.
    p.revivePlusCounter();
    EXPECT_EQ(p.intentos, attempt + 1);
    // About 3.08 seconds, just past the three-second countdown, so the next crash starts from a
    // running game.
    frames(rig, 185);
    EXPECT_FALSE(p.dieFinal);
  }
}

TEST(RunEnd, AdOutcomesWithoutARewardLeaveTheRunInGameOverAndStick) {
  struct Case {
    const char* name;
    void (*outcome)(Player&);
    const char* english;
    const char* spanish;
  };
  const Case cases[] = {
      {"skipped", [](Player& p) { p.adClosed(); },
       "You skipped the ad: you have to finish watching it to continue where you left off.",
       "Omitiste el anuncio: tienes que terminar de verlo para continuar donde te quedaste."},
      {"failed", [](Player& p) { p.adFailedToLoad("no fill"); }, "Failed to load ad: no fill.",
       "No se pudo cargar el anuncio: no fill."},
  };
  for (const Case& c : cases) {
    for (const char* language : {"English", "Spanish"}) {
      SCOPED_TRACE(std::string(c.name) + " " + language);
      PlayerRig rig(running());
      startRun(rig);
      Player& p = rig.player();
      p.language = language;
      p.playerDieStart(0);
      p.Die();
      p.continueGamePopUp();
      c.outcome(p);
      const std::string expected = std::string(language) == "Spanish" ? c.spanish : c.english;
      EXPECT_EQ(rig.ui().adPopUpText->text, expected);
      EXPECT_TRUE(rig.ui().noMore->activeSelf());
      EXPECT_FALSE(rig.ui().goButton->activeSelf());
      EXPECT_FALSE(rig.ui().continueButtonAd->activeSelf());
      p.ExitContinueGamePopUp();
      EXPECT_FALSE(rig.ui().canvasAd->activeSelf());
      p.continueGamePopUp();  // reopened: the same message, no new offer
      EXPECT_EQ(rig.ui().adPopUpText->text, expected);
      EXPECT_FALSE(rig.ui().continueButtonAd->activeSelf());
      EXPECT_TRUE(p.dieFinal);
    }
  }
}

TEST(RunEnd, ACrashCountdownRunningAtCompletionStillEndsInGameOverThenTheMenu) {
  PlayerRig::Options o = running();
  o.prefs = [](engine::PrefStore& p) {
    p.setInt("Level2", 30);
    p.setInt("D", 1);
  };
  PlayerRig rig(o);
  bool menuBuilt = false;
  rig.h().engine().scenes().registerScene("MainMenu", [&](engine::Scene&) { menuBuilt = true; });
  startRun(rig);
  Player& p = rig.player();
  // One second until game over. Completion comes after 10 frames, about 0.17 seconds, while this
  // is still counting.
  rig.avatar().deathCountdown = 1.0f;
  p.playerDieStart(0);
  frames(rig, 10);
  p.LevelComplete();
  EXPECT_EQ(rig.banner().text, "TRACK COMPLETED");
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 40);
  // Moved past the 40 saved at completion, so the second save can be told from the first.
  Player::distanceTraveled = 45.0f;
  // Together with the ten frames before, about 1.17 seconds have passed, so the countdown has run
  // out after the completion.
  frames(rig, 60);
  EXPECT_EQ(rig.banner().text, "GAME OVER");
  // Saved a second time, with the distance coasted since.
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), static_cast<int>(Player::distanceTraveled));
  EXPECT_GE(Player::distanceTraveled, 45.0f);
  p.continueGamePopUp();
  EXPECT_FALSE(rig.ui().canvasAd->activeSelf());  // finished: no continue offer
  // Gives the requested scene change a few frames to take place.
  frames(rig, 5);
  EXPECT_TRUE(menuBuilt);
}

TEST(RunEnd, TheBestIsStoredOnlyWhenStrictlyBeatenComparedWithTheStartingBest) {
  struct Case {
    float distance;
    int stored;
  };
  // The distance is cut to a whole number before comparing: 30.9 becomes 30, which only equals the
  // best and is not stored, while 31.0 beats it.
  const Case cases[] = {{30.9f, 30}, {31.0f, 31}, {12.0f, 30}};
  for (const Case& c : cases) {
    PlayerRig rig(running(30));
    startRun(rig);
    Player::distanceTraveled = c.distance;
    rig.player().saveProgress();
    EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), c.stored) << c.distance;
  }
  PlayerRig rig(running(30));
  startRun(rig);
  Player::distanceTraveled = 50.0f;
  rig.player().saveProgress();
  Player::distanceTraveled = 35.0f;  // better than the start's 30, worse than the 50 just saved
  rig.player().saveProgress();
  // The comparison uses the best read at the start, 30, and not the stored 50, so 35 counts as an
  // improvement and replaces it.
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 35);
}

// Each stop of the run gives the song's record its distance, score (cubes times distance) and
// stars in the run's difficulty, each kept when it beats the record; the end panel shows it.
TEST(RunEnd, TheSongsRecordKeepsTheBestOfEachAndTheEndPanelShowsIt) {
  PlayerRig::Options options = running();
  options.seedFromTrack = true;
  options.prefs = [](engine::PrefStore& p) { p.setInt("D", 1); };
  PlayerRig rig(options);
  auto* records = new SongRecords("", true, nullptr, nullptr);
  rig.h().engine().services().set(std::unique_ptr<SongRecords>(records));
  engine::Scene& s = rig.h().scene();
  s.beginBuild();
  engine::Text& line = s.createObject("SongBest").addComponent<engine::Text>();
  s.endBuild();
  Player& p = rig.player();
  p.SongBest = &line;
  p.maxDistance = 200;  // a star from 40 on, two from 50
  startRun(rig);
  rig.avatar().points = 3;
  p.Die();
  const uint64_t song = TrackSeed::builtInIdentity("Level2");
  ASSERT_TRUE(records->find(song, true).has_value());
  EXPECT_EQ(records->find(song, true)->distance, 40);
  EXPECT_EQ(records->find(song, true)->score, 120);
  EXPECT_EQ(records->find(song, true)->stars, 1);
  EXPECT_FALSE(records->find(song, false).has_value());
  EXPECT_EQ(line.text, "Best on this song: 40 m · score 120 · ★✩✩✩✩");
  // A continue, then a longer run with fewer cubes: the distance and stars grow, the score stays.
  continueAfterAd(rig);
  Player::distanceTraveled = 55.0f;
  rig.avatar().points = 1;
  p.Die();
  EXPECT_EQ(records->find(song, true)->distance, 55);
  EXPECT_EQ(records->find(song, true)->score, 120);
  EXPECT_EQ(records->find(song, true)->stars, 2);
  EXPECT_EQ(line.text, "Best on this song: 55 m · score 120 · ★★✩✩✩");
  EXPECT_EQ(Player::songBestLine(true, 55, 120, 2),
            "Mejor en esta canción: 55 m · puntuación 120 · ★★✩✩✩");
}

// A run whose tube did not grow from its song (a launch seed) has no song record.
TEST(RunEnd, ARunNotSeededFromItsSongLeavesTheSongRecordsAlone) {
  PlayerRig rig(running());
  auto* records = new SongRecords("", true, nullptr, nullptr);
  rig.h().engine().services().set(std::unique_ptr<SongRecords>(records));
  startRun(rig);
  rig.player().Die();
  EXPECT_FALSE(records->find(TrackSeed::builtInIdentity("Level2"), false).has_value());
  EXPECT_FALSE(records->find(TrackSeed::builtInIdentity("Level2"), true).has_value());
}

// The run's count at each game over, each after a continue, and at the completion (0 = the
// run is not completed). Hits after a save take cubes off the count, never out of the wallet.
TEST(RunEnd, EachCubeIsPaidOnceAndTheWalletNeverGoesDown) {
  struct Case {
    const char* name;
    std::vector<int> gameOvers;
    int completed;
    int wallet;
  };
  const Case cases[] = {
      {"hit after a continue", {106, 105}, 0, 206},
      {"hits, then more cubes", {7, 5}, 12, 112},
      {"every cube lost after the save", {3, 0}, 0, 103},
      {"nothing new since the save", {7}, 7, 107},
      {"no game over", {}, 9, 109},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig(running());
    startRun(rig);
    Player& p = rig.player();
    SaveLoad::overallCubesQ = 100;
    int highest = 0;
    for (const int points : c.gameOvers) {
      if (p.dieFinal) {
        continueAfterAd(rig);
      }
      rig.avatar().points = points;
      p.playerDieStart(0);
      p.Die();
      highest = std::max(highest, points);
      EXPECT_EQ(SaveLoad::overallCubesQ, 100 + highest) << points;
    }
    if (c.completed > 0) {
      if (p.dieFinal) {
        continueAfterAd(rig);
      }
      rig.avatar().points = c.completed;
      p.LevelComplete();
    }
    EXPECT_EQ(SaveLoad::overallCubesQ, c.wallet);
  }
}

}  // namespace

namespace {

// Where a run can be left from: the pause panel, the game-over panel, the completion panel.
enum class Stop { Pause, GameOver, Completed };

void stopRun(Player& p, Stop stop) {
  switch (stop) {
    case Stop::Pause:
      p.Pause();
      break;
    case Stop::GameOver:
      p.playerDieStart(0);
      p.Die();
      break;
    case Stop::Completed:
      p.LevelComplete();
      break;
  }
}

// The panels' menu and retry controls pay the run's cubes and store its best as a game over
// does, once however often they are pressed, and then load their scene.
TEST(RunEnd, LeavingFromAnyStopPaysTheRunOnceAndLoadsTheMenuOrTheSameScene) {
  const struct {
    const char* name;
    Stop stop;
    bool retry;
  } cases[] = {
      {"pause, menu", Stop::Pause, false},         {"pause, retry", Stop::Pause, true},
      {"game over, menu", Stop::GameOver, false},  {"game over, retry", Stop::GameOver, true},
      {"completed, menu", Stop::Completed, false}, {"completed, retry", Stop::Completed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerRig rig(running(30));
    int menuBuilt = 0;
    int levelBuilt = 0;
    engine::SceneManager& scenes = rig.h().engine().scenes();
    scenes.registerScene("MainMenu", [&](engine::Scene&) { ++menuBuilt; });
    scenes.registerScene(rig.h().scene().name(), [&](engine::Scene&) { ++levelBuilt; });
    startRun(rig);
    Player& p = rig.player();
    SaveLoad::overallCubesQ = 100;
    rig.avatar().points = 9;
    stopRun(p, c.stop);
    for (int press = 0; press < 2; ++press) {
      if (c.retry) {
        p.retryLevel();
      } else {
        p.backToMenu();
      }
    }
    p.backToMenu();  // another control in the same frame changes nothing
    EXPECT_EQ(SaveLoad::overallCubesQ, 109);
    EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 40);
    rig.frame();
    EXPECT_EQ(menuBuilt, c.retry ? 0 : 1);
    EXPECT_EQ(levelBuilt, c.retry ? 1 : 0);
  }
}

// A leave after a game over or the completion does not save again: the distance the run
// coasts after its last save is not stored.
TEST(RunEnd, LeavingAfterASavedStopStoresNothingNew) {
  PlayerRig rig(running(30));
  rig.h().engine().scenes().registerScene("MainMenu", [](engine::Scene&) {});
  startRun(rig);
  Player& p = rig.player();
  p.LevelComplete();
  Player::distanceTraveled = 44.0f;  // the track's last second
  rig.avatar().points = 3;           // a cube touched after the completion does not count
  p.backToMenu();
  EXPECT_EQ(rig.h().engine().prefs().getInt("Level2"), 40);
  EXPECT_EQ(SaveLoad::overallCubesQ, 0);
}

// A scene that cannot be loaded leaves the controls working (no dead end, nothing paid twice).
TEST(RunEnd, ALeaveWhoseSceneDoesNotLoadCanBeTriedAgain) {
  PlayerRig rig(running(30));
  startRun(rig);
  Player& p = rig.player();
  rig.avatar().points = 4;
  p.Pause();
  p.backToMenu();  // no "MainMenu" here
  EXPECT_EQ(SaveLoad::overallCubesQ, 4);
  int built = 0;
  rig.h().engine().scenes().registerScene("MainMenu", [&](engine::Scene&) { ++built; });
  p.backToMenu();
  rig.frame();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(SaveLoad::overallCubesQ, 4);
}

// A hard run, crashed and revived after a watched ad, with a vehicle model that can blink.
struct RevivedRun {
  PlayerRig rig;
  engine::MeshRenderer* body = nullptr;

  explicit RevivedRun(int reduceFlashing = 0) : rig(options(reduceFlashing)) {
    startRun(rig);
    engine::Scene& s = rig.h().scene();
    engine::GameObject& model = s.createObject("model");
    body = &s.createObject("body", &model.transform()).addComponent<engine::MeshRenderer>();
    rig.player().model = &model;
    touch("ObsBad");
    frames(rig, 70);  // the one-second crash countdown ends in game over
    EXPECT_TRUE(rig.player().dieFinal);
    rig.player().setOnContinue();
    rig.player().revivePlusCounter();
    frames(rig, 181);  // 3, 2, 1 and the run goes on
    EXPECT_FALSE(rig.player().dieFinal || rig.player().dieStart);
  }
  static PlayerRig::Options options(int reduceFlashing) {
    PlayerRig::Options o = running();
    o.prefs = [reduceFlashing](engine::PrefStore& p) {
      p.setInt("D", 1);
      p.setInt("ReduceFlashing", reduceFlashing);
    };
    return o;
  }
  void touch(const char* tag) {
    engine::GameObject& item = rig.h().scene().createObject("item");
    item.setTag(tag);
    rig.avatar().onTriggerEnter(item.addComponent<engine::BoxCollider>());
  }
  // Frames until this much of the grace has passed since the run went on, counting how often
  // the vehicle's visibility changed.
  int blinkChanges = 0;
  double since = 0.0;
  void play(double seconds) {
    for (; since < seconds - 1e-6; since += 1.0 / 60.0) {
      const bool shown = body->visible;
      rig.frame();
      blinkChanges += body->visible != shown ? 1 : 0;
    }
  }
};

TEST(RunEnd, AfterAReviveHazardsPassThroughTheBlinkingVehicleForOneAndAHalfSeconds) {
  RevivedRun run;
  Avatar& avatar = run.rig.avatar();
  Player& p = run.rig.player();
  EXPECT_TRUE(avatar.inGrace());
  run.play(0.5);
  const int cubes = avatar.points;
  avatar.detColision = avatar.detColisionRay = false;  // left set by the crash
  for (const char* hazard : {"ObsBad", "ObsBadFIre", "ObsBadRay"}) {
    run.touch(hazard);
  }
  run.rig.frame();
  EXPECT_FALSE(p.dieStart);
  EXPECT_LT(avatar.deathCountdown, 0.0f);
  EXPECT_FALSE(avatar.detColision || avatar.detColisionRay);
  EXPECT_EQ(avatar.points, cubes);
  run.touch("Obstacle");  // cubes are still taken
  EXPECT_EQ(avatar.points, cubes + 1);
  run.play(1.45);
  EXPECT_TRUE(avatar.inGrace());
  EXPECT_GE(run.blinkChanges, 10);  // five blinks a second
  run.play(1.55);
  EXPECT_FALSE(avatar.inGrace());
  EXPECT_TRUE(run.body->visible);
  run.touch("ObsBad");
  EXPECT_TRUE(p.dieStart);  // a hazard after the grace crashes again
}

// On a machine drawing ten frames a second each step is half a blink: the vehicle must still
// be seen both hidden and drawn, not caught on the same side of the blink every frame.
TEST(RunEnd, TheReviveBlinkShowsBothHalvesAtTenFramesASecond) {
  RevivedRun run;
  int hidden = 0;
  int drawn = 0;
  for (int i = 0; i < 12; ++i) {
    run.rig.frame(0.1f);
    (run.body->visible ? drawn : hidden) += 1;
  }
  EXPECT_GE(hidden, 5);
  EXPECT_GE(drawn, 5);
}

TEST(RunEnd, TheReviveGraceStandsStillWhilePausedAndBlinksGentlyWithReducedFlashing) {
  RevivedRun gentle(1);
  gentle.play(0.5);
  gentle.rig.player().Pause();
  frames(gentle.rig, 120);
  EXPECT_TRUE(gentle.rig.avatar().inGrace());
  EXPECT_TRUE(gentle.body->visible);  // whole under the pause panel
  gentle.rig.player().continueGamePopUp();
  frames(gentle.rig, 181);
  gentle.since = 0.0;
  gentle.blinkChanges = 0;
  gentle.play(1.6);
  EXPECT_FALSE(gentle.rig.avatar().inGrace());
  // Seen at all, and at most three changes a second.
  EXPECT_GE(gentle.blinkChanges, 2);
  EXPECT_LE(gentle.blinkChanges, 4);
  EXPECT_TRUE(gentle.body->visible);
}

}  // namespace
