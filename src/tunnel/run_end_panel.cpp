/*
 * Switches the widgets of the game over, pause, result and continue screens, and of the revive
 * count. Widgets may be left unset, since the helpers skip null pointers. Two values last between
 * calls: intentos, the continues used, and adOption, set by an ad's outcome. A continue runs from
 * offerContinue through an ad outcome to takeContinue, then beginCount, showCount and endCount.
 */
#include "tunnel/run_end_panel.h"

#include "engine/animator/animator.h"
#include "engine/game_object.h"
#include "engine/ui/text.h"
#include "tunnel/run_texts.h"

namespace {

void show(engine::GameObject* o, bool on) {
  if (o != nullptr) {
    o->setActive(on);
  }
}

void setText(engine::Text* label, const std::string& text) {
  if (label != nullptr) {
    label->text = text;
  }
}

void enable(engine::Text* label, bool on) {
  if (label != nullptr) {
    label->setEnabled(on);
  }
}

}  // namespace

void RunEndPanel::reset() {
  show(gameOver, false);
  show(canvasAd, false);
  show(ContinueButtonAd, true);
  show(NoMore, false);
  enable(Contador, false);
  show(goButton, false);
  enable(StatsFinal, false);
  intentos = 0;
}

void RunEndPanel::setBanner(const std::string& text) { setText(Banner, text); }

void RunEndPanel::showStopped(const std::string& banner, bool hideHud) {
  show(canvasAd, false);
  // With hideHud false the display is left as it is, not switched on.
  if (hideHud) {
    show(canvas, false);
  }
  setText(Banner, banner);
  show(gameOver, true);
}

void RunEndPanel::showResult(const std::string& language, int cubes, int score) {
  enable(StatsFinal, true);
  setText(Banner, RunTexts::kTrackCompleted.in(language));
  setText(StatsFinal, RunTexts::kResultCubes.in(language) + std::to_string(cubes) +
                          RunTexts::kResultScore.in(language) + std::to_string(score));
  show(canvasAd, false);
  show(canvas, false);
  darken(true);
  show(gameOver, true);
}

void RunEndPanel::darken(bool on) {
  if (black != nullptr) {
    black->setBool("active", on);
  }
}

void RunEndPanel::showHud(bool on) { show(canvas, on); }

void RunEndPanel::showOffer(bool on) { show(canvasAd, on); }

void RunEndPanel::offerControls(bool watch, bool noMore, bool go) {
  show(ContinueButtonAd, watch);
  show(NoMore, noMore);
  show(goButton, go);
}

void RunEndPanel::offerContinue(const std::string& language) {
  // With kMaxContinues at 3, an intentos of 2 still passes and the text shows 3 - 2 = 1 attempt
  // left; at 3 only the "no more" control remains.
  if (intentos > kMaxContinues - 1) {
    offerControls(false, true, false);
    setText(AdPopUpText, RunTexts::kNoMoreAttempts.in(language));
    return;
  }
  offerControls(true, false, false);
  setText(AdPopUpText,
          RunTexts::kWatchAdToContinue.in(language) + std::to_string(kMaxContinues - intentos));
}

// The only outcome that shows goButton. The attempt is not counted yet: takeContinue does that, so
// a skipped or failed ad costs none.
void RunEndPanel::adRewarded(const std::string& language) {
  setText(AdPopUpText, RunTexts::kAdWatched.in(language));
  offerControls(false, false, true);
  adOption = true;
}

void RunEndPanel::adSkipped(const std::string& language) {
  setText(AdPopUpText, RunTexts::kAdSkipped.in(language));
  offerControls(false, true, false);
  adOption = true;
}

void RunEndPanel::adFailed(const std::string& language, const std::string& why) {
  setText(AdPopUpText, RunTexts::kAdFailed.in(language) + why + ".");
  offerControls(false, true, false);
  adOption = true;
}

void RunEndPanel::takeContinue() {
  // Clearing the outcome lets the next game over make a fresh offer.
  adOption = false;
  show(goButton, false);
  intentos += 1;
}

void RunEndPanel::beginCount() {
  enable(Contador, true);
  show(canvasAd, false);
  show(gameOver, false);
}

void RunEndPanel::showCount(const char* n) { setText(Contador, n); }

// The label's enabled state is the only record of a running count, so without a Contador this
// stays false even while the countdown's calls are pending.
bool RunEndPanel::counting() const { return Contador != nullptr && Contador->enabled(); }

void RunEndPanel::endCount(bool resume) {
  // Without resume the overlay is left alone: the count was stopped for a pause, which wants the
  // run dark.
  if (resume) {
    darken(false);
  }
  enable(Contador, false);
}
