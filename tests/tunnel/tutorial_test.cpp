/*
 * Runs a Tutorial inside a simulated run and checks what it shows, what it stores and when it goes
 * away. Preferences handed to TutorialRun decide whether the tutorial survives its first frame and
 * which language it writes. After that, time drives three fixed hints, and then a reactive phase
 * answers what the vehicle touches: the avatar's trigger handler raises a detColision flag, and a
 * later frame lets the tutorial clear it, adjust its counts of cubes and hits in a row, and write
 * a text. Touching without running a frame lets flags pile up, which is how the handling order is
 * tested.
 */
#include "tunnel/tutorial.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <string>

#include "engine/physics/collider.h"
#include "player_rig.h"
#include "tunnel/pipe_item.h"

namespace {

using tunnel_testing::PlayerRig;

const std::string kHead = "<size=35>Tutorial:</size>\n";

// Each test names its texts in full, so a changed byte anywhere shows.
struct Texts {
  const char* language;  // the stored "Language", or null for none
  std::string avoid, grab, always, mustAvoid, moreYouHit, unlock, keepGoing, ray;
};

// The escapes \xC2\xA1 are the UTF-8 bytes of the inverted exclamation mark. Where the next letter
// is a hex digit, as D in Debes or E in Estos, the literal must be split after them, because a hex
// escape swallows as many hex digits as follow it. Before "toma" and "Muy" no split is needed.
const Texts kSpanish{
    "Spanish",
    "<size=35>Tutorial:</size>\nEsquiva los obstáculos grandes o perderás puntos.",
    "<size=35>Tutorial:</size>\nTrata de agarrar la mayor cantidad de cubos.",
    "<size=35>Tutorial:</size>\nSiempre esquiva los obstáculos grandes o perderás los cubos que "
    "agarraste.",
    "<size=35>Tutorial:</size>\n<color=#FF004D>\xC2\xA1"
    "Debes esquivar los obstáculos grandes, te "
    "quitan puntos!</color>",
    "<size=35>Tutorial:</size>\n<color=#FF004D>Entre más choques con obstáculos grandes, más "
    "puntos perderás.</color>",
    "<size=35>Tutorial:</size>\nLos cubos se usan para desbloquear cosas, \xC2\xA1toma lo máximo "
    "que puedas!",
    "<size=35>Tutorial:</size>\n\xC2\xA1Muy bien, estos cubos te dan puntos!",
    "<size=35>Tutorial:</size>\n<color=#FF004D>\xC2\xA1"
    "Estos rayos te quitan energía, trata de "
    "esquivarlos!</color>",
};

// Also the expected texts when no language is stored or the stored name is not matched, so tests
// that set no language compare against these.
const Texts kEnglish{
    "English",
    "<size=35>Tutorial:</size>\nAvoid big obstacles or you will lose points.",
    "<size=35>Tutorial:</size>\nTry to grab as many small cubes as you can.",
    "<size=35>Tutorial:</size>\nAlways avoid big obstacles or you will lose what you have "
    "picked up.",
    "<size=35>Tutorial:</size>\n<color=#FF004D>You must avoid the big obstacles, they take away "
    "points!</color>",
    "<size=35>Tutorial:</size>\n<color=#FF004D>The more you hit big obstacles, the more points "
    "you lose.</color>",
    "<size=35>Tutorial:</size>\nSmall cubes are used to unlock things, grab as many as you can!",
    "<size=35>Tutorial:</size>\nKeep it up, these cubes give you points!",
    "<size=35>Tutorial:</size>\n<color=#FF004D>These rays drain your energy, avoid them!</color>",
};

// Works on a copy, so the English texts can be expected under another stored language. A null
// language means that nothing is stored.
Texts withLanguage(Texts t, const char* language) {
  t.language = language;
  return t;
}

// A run with the tutorial placed as a level places it: its label and the movement hints are
// children of its object. The tutorial is created before the run's first frame fills the chain.
struct TutorialRun {
  PlayerRig rig;
  Tutorial* tutorial = nullptr;
  engine::Text* text = nullptr;
  // Scene time once the first frame has run. The hint times in the tests count from here, not from
  // the scene's zero.
  double startedAt = 0.0;

  // The preferences go in through the rig's options, so they are stored before the tutorial exists
  // to read its counter and language.
  explicit TutorialRun(std::function<void(engine::PrefStore&)> prefs = {}, int emptyPipes = 0)
      : rig(options(std::move(prefs), emptyPipes)) {
    engine::Scene& s = rig.h().scene();
    // Between beginBuild and endBuild the creation hooks are held back, so the tutorial's own hook
    // finds the pointers below already set.
    s.beginBuild();
    engine::GameObject& o = s.createObject("Tutorial");
    text = &s.createObject("TutText", &o.transform()).addComponent<engine::Text>();
    tutorial = &o.addComponent<Tutorial>();
    tutorial->player = &rig.player();
    tutorial->avatar = &rig.avatar();
    tutorial->ps = &rig.chain();
    tutorial->tutText = text;
    // Two hints on the left and one on the right, so that removal is tried on lists of different
    // lengths.
    tutorial->leftMovement = {&s.createObject("left1", &o.transform()),
                              &s.createObject("left2", &o.transform())};
    tutorial->rightMovement = {&s.createObject("right1", &o.transform())};
    s.endBuild();
    // The tutorial has to be in place before this frame: a skipped one shortens the empty start,
    // which must happen before the first segments are filled.
    rig.frame();
    startedAt = s.time().time;
  }

  // Static because it runs in the initializer list, before the rig is built.
  static PlayerRig::Options options(std::function<void(engine::PrefStore&)> prefs, int emptyPipes) {
    PlayerRig::Options o;
    o.config.emptyPipeCount = emptyPipes;
    o.clipSeconds = 0.0f;  // no known track length: the run never completes by itself
    o.prefs = std::move(prefs);
    return o;
  }

  // Looks the object up by name instead of using the tutorial pointer, which must not be followed
  // once the object has been destroyed.
  bool alive() { return rig.h().scene().find("Tutorial") != nullptr; }
  // Gives nothing unless the value has the type Int. A counter left as text or as a decimal
  // therefore fails a comparison with a number, which also proves that the tutorial rewrites such
  // values as an int.
  std::optional<int> stored() {
    engine::PrefStore& p = rig.h().engine().prefs();
    if (p.typeOf("Tutorial") != engine::PrefStore::Type::Int) return std::nullopt;
    return p.getInt("Tutorial");
  }
  // Frames of 0.1 s until this many seconds have passed since the tutorial started.
  void until(double seconds) {
    // The tolerance absorbs rounding in the summed steps. Without it, a sum a hair under 7.9 would
    // cost one more frame and land on 8.0, where the next hint is due. Times are absolute, so
    // calls must go forward; a time already passed runs no frame.
    while (rig.h().scene().time().time - startedAt < seconds - 1e-6) {
      rig.frame(0.1f);
    }
  }
  // The vehicle touches an item with this tag, and a frame runs.
  void touch(const std::string& tag) {
    touchOnly(tag);
    rig.frame();
  }
  // Calls the avatar's trigger handler directly, so no real collision is needed. The tag is set
  // first because the handler tells items apart by it. With no frame run here, the flags stay up
  // until the caller runs one.
  void touchOnly(const std::string& tag) {
    engine::GameObject& item = rig.h().scene().createObject("item");
    item.setTag(tag);
    rig.avatar().onTriggerEnter(item.addComponent<engine::BoxCollider>());
  }
};

std::function<void(engine::PrefStore&)> storedTries(int n) {
  return [n](engine::PrefStore& p) { p.setInt("Tutorial", n); };
}
// A null name writes nothing, which leaves the key absent instead of storing an empty string.
std::function<void(engine::PrefStore&)> language(const char* l) {
  return [l](engine::PrefStore& p) {
    if (l != nullptr) p.setString("Language", l);
  };
}

// Searches below the chain's own object, so it counts items on the segments and not those made by
// touchOnly.
int itemsOnTheChain(PlayerRig& rig) {
  return static_cast<int>(rig.chain().gameObject().getComponentsInChildren<PipeItem>().size());
}

// Each pass builds a new rig, so the counter is carried over by hand through before. The stored
// value is the number of earlier runs: run 3 starts from 2, is shown and stores 3; run 4 starts
// from 3, is skipped and stores 4.
TEST(Tutorial, ShownInTheFirstThreeRunsAndSkippedLaterWhileTheCounterKeepsGrowing) {
  std::optional<int> before;  // a fresh install has no counter
  for (int run = 1; run <= 6; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    TutorialRun r([before](engine::PrefStore& p) {
      if (before) p.setInt("Tutorial", *before);
    });
    const bool shown = run <= 3;
    EXPECT_EQ(r.alive(), shown);
    EXPECT_EQ(r.stored(), run);
    if (shown) {
      EXPECT_EQ(r.text->text, kEnglish.avoid);
    } else {
      // The label is a child of the tutorial and is destroyed with it, so r.text must not be read
      // in this branch.
      EXPECT_EQ(r.rig.h().scene().find("TutText"), nullptr);
    }
    before = r.stored();
  }
}

// A skipped tutorial shortens the item-free start to at most six segments, before the first
// segments are filled; a chain that starts sooner keeps its own start, so a later run never
// waits longer for its first items than a tutorial run.
TEST(Tutorial, FromTheFourthRunTheEmptyStartIsShortenedNeverLengthened) {
  const struct {
    int configured;
    int afterTutorial;
  } cases[] = {{0, 0}, {2, 2}, {6, 6}, {9, 6}, {40, 6}};
  for (const auto& c : cases) {
    SCOPED_TRACE("configured " + std::to_string(c.configured));
    // The two sides of the limit: a stored 2 makes this the third run, which still shows the
    // tutorial, and a stored 3 makes it the fourth, which skips it. With 9 configured, the first
    // keeps 9 and the second drops to 6.
    TutorialRun tutorial(storedTries(2), c.configured);
    TutorialRun later(storedTries(3), c.configured);
    ASSERT_TRUE(tutorial.alive());
    ASSERT_FALSE(later.alive());
    EXPECT_EQ(tutorial.rig.chain().emptyPipeCount, c.configured);
    EXPECT_EQ(later.rig.chain().emptyPipeCount, c.afterTutorial);
    // The rig's chain has four segments: with no more than two empty ones, the first chain
    // already holds items; with four or more it is empty.
    EXPECT_EQ(itemsOnTheChain(later.rig) > 0, c.afterTutorial < 3);
  }
}

// Decimals are cut, not rounded: 2.9 counts as 2, so the tutorial is shown and 3 is stored. At
// INT_MAX the counter stays put, since adding one would overflow and a negative result would bring
// the tutorial back.
TEST(Tutorial, AStoredCounterThatIsNoUsableCountIsLoggedAndHandledSafely) {
  const struct {
    const char* what;
    std::function<void(engine::PrefStore&)> prefs;
    bool shown;
    int storedAfter;
    const char* logged;  // null: nothing to say
  } cases[] = {
      {"negative", storedTries(-7), true, 1, "holds -7; counting from 0"},
      {"text", [](engine::PrefStore& p) { p.setString("Tutorial", "three"); }, true, 1,
       "holds text"},
      {"a decimal below three", [](engine::PrefStore& p) { p.setFloat("Tutorial", 2.9f); }, true, 3,
       "read as 2"},
      {"a decimal of four", [](engine::PrefStore& p) { p.setFloat("Tutorial", 4.0f); }, false, 5,
       "read as 4"},
      {"a huge decimal", [](engine::PrefStore& p) { p.setFloat("Tutorial", 1e30f); }, false,
       INT_MAX, "at its largest value"},
      {"one below the largest int", storedTries(INT_MAX - 1), false, INT_MAX, nullptr},
      {"the largest int", storedTries(INT_MAX), false, INT_MAX, "at its largest value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialRun r(c.prefs);
    EXPECT_EQ(r.alive(), c.shown);
    EXPECT_EQ(r.stored(), c.storedAfter);
    if (c.logged != nullptr) {
      EXPECT_TRUE(r.rig.h().logContains(c.logged));
    } else {
      // Searches for the prefix instead of one message, so an ordinary count must log nothing at
      // all under it.
      EXPECT_FALSE(r.rig.h().logContains("tutorial:"));
    }
    EXPECT_EQ(r.rig.h().engine().failureCount(), 0);
  }
}

TEST(Tutorial, TheTimedHintsComeEveryEightSecondsAndTheTutorialGoesAt69) {
  // The lower-case "spanish" expects English: the stored name must match exactly.
  for (const Texts& t :
       {kSpanish, kEnglish, withLanguage(kEnglish, nullptr), withLanguage(kEnglish, "spanish")}) {
    SCOPED_TRACE(t.language != nullptr ? t.language : "no language");
    TutorialRun r(language(t.language));
    EXPECT_EQ(r.text->text, t.avoid);
    r.until(7.9);
    EXPECT_EQ(r.text->text, t.avoid);
    r.until(8.1);
    EXPECT_EQ(r.text->text, t.grab);
    r.until(15.9);
    EXPECT_EQ(r.text->text, t.grab);
    r.until(16.1);
    EXPECT_EQ(r.text->text, t.always);
    r.until(23.9);
    // The flag available marks the reactive phase. It is checked just before and just after 24 s,
    // as the texts are around 8 and 16.
    EXPECT_FALSE(r.tutorial->available);
    r.until(24.1);
    EXPECT_TRUE(r.tutorial->available);
    EXPECT_EQ(r.text->text, t.always);  // the reactive phase writes nothing by itself
    r.until(68.9);
    ASSERT_TRUE(r.alive());
    r.until(69.2);
    EXPECT_FALSE(r.alive());
    EXPECT_EQ(r.rig.h().scene().find("left1"), nullptr);  // the hints went with it
  }
}

// A hit at 10 s raises its flag, but the text stays on the 8 s hint and nothing is counted. The
// flag is kept until 24 s, when it is handled as the first hit.
TEST(Tutorial, NoReactiveHintBeforeTheReactivePhaseAndEarlyFlagsWaitForIt) {
  TutorialRun r;
  r.until(10.0);
  r.touch("ObsBad");
  r.until(12.0);
  EXPECT_EQ(r.text->text, kEnglish.grab);
  EXPECT_TRUE(r.rig.avatar().detColision);  // still set
  r.until(24.1);
  EXPECT_EQ(r.text->text, kEnglish.mustAvoid);
  EXPECT_FALSE(r.rig.avatar().detColision);
  EXPECT_EQ(r.tutorial->nbadCol, 1);
}

// Reactive texts by language: cubes in a row, hits in a row, and what resets what.
TEST(Tutorial, CubesInARowFirstLeaveTheTextThenUnlockThenKeepGoing) {
  for (const Texts& t : {kSpanish, kEnglish}) {
    SCOPED_TRACE(t.language);
    TutorialRun r(language(t.language));
    // Opens the reactive phase by hand instead of running 24 s of frames.
    r.tutorial->available = true;
    const std::string before = r.text->text;
    for (int cube = 1; cube <= 10; ++cube) {
      SCOPED_TRACE("cube " + std::to_string(cube));
      r.touch("Obstacle");
      EXPECT_FALSE(r.rig.avatar().detColisionGood);
      EXPECT_EQ(r.tutorial->ngoodCol, cube);
      // Cubes 1 to 4 leave the text alone, 5 to 7 show unlock, and from the eighth on it is
      // keepGoing.
      EXPECT_EQ(r.text->text, cube <= 4 ? before : cube <= 7 ? t.unlock : t.keepGoing);
    }
  }
}

TEST(Tutorial, HitsSinceTheLastCubeFirstSayMustAvoidThenTheMoreYouHit) {
  for (const Texts& t : {kSpanish, kEnglish}) {
    SCOPED_TRACE(t.language);
    TutorialRun r(language(t.language));
    r.tutorial->available = true;
    const char* tags[] = {"ObsBad", "ObsBadFIre"};  // flames count as big obstacles
    for (int hit = 1; hit <= 7; ++hit) {
      SCOPED_TRACE("hit " + std::to_string(hit));
      // Alternates the two tags, starting with the flames at hit 1. Both must feed one count, or
      // the fifth hit would not change the text.
      r.touch(tags[hit % 2]);
      EXPECT_FALSE(r.rig.avatar().detColision);
      EXPECT_EQ(r.tutorial->nbadCol, hit);
      EXPECT_EQ(r.text->text, hit <= 4 ? t.mustAvoid : t.moreYouHit);
    }
    r.touch("Obstacle");  // a cube starts the hits over
    EXPECT_EQ(r.tutorial->nbadCol, 0);
    r.touch("ObsBad");
    EXPECT_EQ(r.text->text, t.mustAvoid);
  }
}

TEST(Tutorial, AHitStartsTheCubesInARowOver) {
  TutorialRun r;
  r.tutorial->available = true;
  for (int i = 0; i < 6; ++i) {
    r.touch("Obstacle");
  }
  ASSERT_EQ(r.text->text, kEnglish.unlock);
  r.touch("ObsBad");
  EXPECT_EQ(r.tutorial->ngoodCol, 0);
  for (int i = 0; i < 4; ++i) {
    r.touch("Obstacle");
    EXPECT_EQ(r.text->text, kEnglish.mustAvoid);  // the first four cubes again change nothing
  }
  r.touch("Obstacle");
  EXPECT_EQ(r.text->text, kEnglish.unlock);
}

// A count the ray had reset would show in the next text: the cube after it would be the first and
// leave the ray hint standing, and the hit after the second ray would say mustAvoid again.
TEST(Tutorial, ARayHitShowsItsHintAndLeavesBothCountsAlone) {
  for (const Texts& t : {kSpanish, kEnglish}) {
    SCOPED_TRACE(t.language);
    TutorialRun r(language(t.language));
    r.tutorial->available = true;
    for (int i = 0; i < 5; ++i) {
      r.touch("Obstacle");
    }
    r.touch("ObsBadRay");
    EXPECT_EQ(r.text->text, t.ray);
    EXPECT_FALSE(r.rig.avatar().detColisionRay);
    EXPECT_EQ(r.tutorial->ngoodCol, 5);
    EXPECT_EQ(r.tutorial->nbadCol, 0);
    r.touch("Obstacle");  // still the sixth in a row
    EXPECT_EQ(r.text->text, t.unlock);
    for (int i = 0; i < 4; ++i) {
      r.touch("ObsBad");
    }
    r.touch("ObsBadRay");
    EXPECT_EQ(r.tutorial->nbadCol, 4);
    EXPECT_EQ(r.tutorial->ngoodCol, 0);
    r.touch("ObsBad");  // still the fifth in a row
    EXPECT_EQ(r.text->text, t.moreYouHit);
  }
}

// Flags are handled in a fixed order of hit, cube, ray, whatever order the touches came in. In the
// first case the hit makes nbad 1 and ngood 0, the cube then makes them 0 and 1, and the ray
// writes last.
TEST(Tutorial, SeveralFlagsInOneFrameAreAllHandledAndTheLastTextStays) {
  const struct {
    const char* what;
    std::vector<const char*> tags;
    int cubesBefore;
    std::string text;
    int nbad, ngood;
  } cases[] = {
      {"hit, cube and ray", {"ObsBad", "Obstacle", "ObsBadRay"}, 0, kEnglish.ray, 0, 1},
      // The hit is handled first and starts the cubes over, so the cube changes nothing.
      {"hit and cube after seven cubes", {"Obstacle", "ObsBad"}, 7, kEnglish.mustAvoid, 0, 1},
      {"cube and ray after seven cubes", {"Obstacle", "ObsBadRay"}, 7, kEnglish.ray, 0, 8},
      {"ray and cube after seven cubes", {"ObsBadRay", "Obstacle"}, 7, kEnglish.ray, 0, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialRun r;
    r.tutorial->available = true;
    for (int i = 0; i < c.cubesBefore; ++i) {
      r.touch("Obstacle");
    }
    for (const char* tag : c.tags) {
      // No frame between these touches, so the single frame below meets the flags together.
      r.touchOnly(tag);
    }
    r.rig.frame();
    EXPECT_EQ(r.text->text, c.text);
    EXPECT_EQ(r.tutorial->nbadCol, c.nbad);
    EXPECT_EQ(r.tutorial->ngoodCol, c.ngood);
    EXPECT_FALSE(r.rig.avatar().detColision);
    EXPECT_FALSE(r.rig.avatar().detColisionGood);
    EXPECT_FALSE(r.rig.avatar().detColisionRay);
  }
}

// True stands for the right control and false for the left. The objects are looked up after a
// frame, when their removal has taken effect, and the repeated calls must cope with hints that are
// already gone.
TEST(Tutorial, AUsedSteeringControlRemovesOnlyItsOwnHints) {
  TutorialRun r;
  engine::Scene& s = r.rig.h().scene();
  r.tutorial->setOnClickTutorialMovement(true);
  r.rig.frame();
  EXPECT_EQ(s.find("right1"), nullptr);
  EXPECT_NE(s.find("left1"), nullptr);
  EXPECT_NE(s.find("left2"), nullptr);
  r.tutorial->setOnClickTutorialMovement(true);  // again: nothing left to remove
  r.tutorial->setOnClickTutorialMovement(false);
  r.rig.frame();
  EXPECT_EQ(s.find("left1"), nullptr);
  EXPECT_EQ(s.find("left2"), nullptr);
  r.tutorial->setOnClickTutorialMovement(false);
  r.rig.frame();
  EXPECT_TRUE(r.alive());
  EXPECT_EQ(r.rig.h().engine().failureCount(), 0);
}

}  // namespace
