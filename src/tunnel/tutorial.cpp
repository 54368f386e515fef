#include "tunnel/tutorial.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "progression/pref_keys.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel/run_texts.h"

namespace {

constexpr float kHintSeconds = 8.0f;       // between the timed hints
constexpr float kReactiveSeconds = 45.0f;  // of hints that follow the vehicle's touches
constexpr int kMostTries = std::numeric_limits<int>::max();

// Hits in a row that still get the must-avoid hint; cubes in a row before each cube hint.
constexpr int kMustAvoidHits = 4;
// Both limits are compared with > before ngoodCol rises, and it starts at 0: cubes 1 to 4 in a row
// change no text, 5 to 7 show the unlock hint, and from the 8th on the keep-going hint is shown.
constexpr int kCubesBeforeUnlock = 3;
constexpr int kCubesBeforeKeepGoing = 6;

}  // namespace

int Tutorial::storedTries() const {
  const engine::PrefStore& prefs = scene().prefs();
  const char* key = PrefKeys::kTutorial.name;
  if (!prefs.hasKey(key)) {
    return tries;  // no run counted yet
  }
  if (const std::optional<int> stored = PrefKeys::stored(prefs, PrefKeys::kTutorial)) {
    if (*stored < 0) {
      scene().log().warning("tutorial: the run counter \"Tutorial\" holds " +
                            std::to_string(*stored) + "; counting from 0");
      return 0;
    }
    return *stored;
  }
  if (const std::optional<float> decimal = PrefKeys::storedFloat(prefs, key)) {
    // A whole count written as a decimal keeps its value; the store holds no NaN.
    const double value = std::trunc(static_cast<double>(*decimal));
    const int count = value <= 0.0 ? 0 : value >= kMostTries ? kMostTries : static_cast<int>(value);
    scene().log().warning(
        "tutorial: the run counter \"Tutorial\" holds a decimal number; read as " +
        std::to_string(count));
    return count;
  }
  scene().log().warning(
      "tutorial: the run counter \"Tutorial\" holds text, not a number; counting from 0");
  return 0;
}

void Tutorial::awake() {
  tries = storedTries();
  if (tries >= kTutorialRuns) {
    skipped_ = true;
    scene().destroy(gameObject());
    if (ps != nullptr) {
      // Shortened, never lengthened: a level that starts sooner keeps its own start.
      ps->emptyPipeCount = std::min(ps->emptyPipeCount, kEmptyPipesAfterTutorial);
    } else {
      scene().log().warning("tutorial: no tunnel chain is set; the start stays as configured");
    }
  }
  if (tries < kMostTries) {
    tries += 1;
  } else {
    scene().log().warning("tutorial: the run counter \"Tutorial\" is at its largest value");
  }
  scene().prefs().setInt(PrefKeys::kTutorial.name, tries);
}

void Tutorial::start() {
  if (skipped_) {
    return;  // the object goes at the end of this frame
  }
  show(RunTexts::kAvoid);
  invoke(&Tutorial::setOtherHint, kHintSeconds);
}

void Tutorial::setOtherHint() {
  show(RunTexts::kGrab);
  invoke(&Tutorial::setOtherHint2, kHintSeconds);
}

void Tutorial::setOtherHint2() {
  show(RunTexts::kAlways);
  invoke(&Tutorial::setAvailable, kHintSeconds);
}

void Tutorial::setAvailable() {
  // update leaves the avatar's flags alone until now, so one that is still set from earlier gets
  // its hint in the next update.
  available = true;
  invoke(&Tutorial::destroyThis, kReactiveSeconds);
}

void Tutorial::destroyThis() { scene().destroy(gameObject()); }

void Tutorial::update() {
  if (skipped_ || !available || avatar == nullptr) {
    return;
  }
  // All flags of the frame are handled; the text of the last one handled stays.
  if (avatar->detColision) {
    if (nbadCol < kMustAvoidHits) {
      show(RunTexts::kMustAvoid);
    } else {
      show(RunTexts::kMoreYouHit);
    }
    nbadCol += 1;
    ngoodCol = 0;
    avatar->detColision = false;
  }
  if (avatar->detColisionGood) {
    if (ngoodCol > kCubesBeforeKeepGoing) {
      show(RunTexts::kKeepGoing);
    } else if (ngoodCol > kCubesBeforeUnlock) {
      show(RunTexts::kUnlock);
    }
    nbadCol = 0;
    ngoodCol += 1;
    avatar->detColisionGood = false;
  }
  if (avatar->detColisionRay) {
    show(RunTexts::kRay);
    avatar->detColisionRay = false;
  }
}

void Tutorial::setOnClickTutorialMovement(bool b) {
  // Emptied once destroyed: a second use must not reach objects that are gone.
  std::vector<engine::GameObject*>& hints = b ? rightMovement : leftMovement;
  for (engine::GameObject* o : hints) {
    if (o != nullptr) {
      scene().destroy(*o);
    }
  }
  hints.clear();
}

void Tutorial::show(const engine::BilingualText& hint) {
  if (tutText == nullptr) {
    return;
  }
  const bool es = player != nullptr && engine::isSpanish(player->language);
  tutText->text = std::string(RunTexts::kTutorialHead) + hint.in(es);
}
