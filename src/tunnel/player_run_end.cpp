// The run's end: crash start and game over, pause, the continue offer with its ad outcomes, the
// 3-2-1 revive, leaving for the menu or a retry. What the panel shows is RunEndPanel's.
#include <string>

#include "audio/audio_fade_script.h"
#include "engine/animator/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/scene_manager.h"
#include "menu/load_scene.h"
#include "tunnel/avatar.h"
#include "tunnel/player.h"
#include "tunnel/run_texts.h"

namespace {

constexpr float kFadeSeconds = 0.3f;
constexpr const char* kMainMenu = "MainMenu";

void setBool(engine::Animator* a, const char* name, bool value) {
  if (a != nullptr) {
    a->setBool(name, value);
  }
}

void playAll(const std::vector<engine::ParticleSystem*>& systems) {
  for (engine::ParticleSystem* p : systems) {
    if (p != nullptr) {
      p->play();
    }
  }
}

}  // namespace

// The three handles are cleared along with their routines, so a new fade starts with no older one
// still working on the same source. playerDieStart, fadeInOutInf and reviveFinal call this before
// they start their own.
void Player::stopFades() {
  for (engine::RoutineHandle* h : {&FadeIn, &FadeOut, &FadeInOut}) {
    if (routineRunning(*h)) {
      stopRoutine(*h);
    }
    *h = {};
  }
}

// Only emission is switched, on the systems found under each entry as well, so the systems
// themselves are not stopped and a revive can switch emission back on.
void Player::adminParticles(bool b) {
  for (engine::ParticleSystem* p : childrenParticleSytems) {
    if (p == nullptr) {
      continue;
    }
    for (engine::ParticleSystem* q :
         p->gameObject().getComponentsInChildren<engine::ParticleSystem>()) {
      q->emissionEnabled = b;
    }
  }
}

void Player::setRotating(bool on) {
  if (animRotating != nullptr) {
    animRotating->setEnabled(on);
  }
}

void Player::playerDieStart(int type) {
  setBool(m_Animator, "Die", true);
  setBool(m_Animator, "left", false);
  setBool(m_Animator, "right", false);
  playAll(type != 0 ? explosionFire : explosion);
  // A second hit during the same crash replays the explosion above but goes no further, so the
  // fade and the darkening are not started again. The guard holds until reviveFinal clears
  // dieStart.
  if (dieStart) {
    return;
  }
  dieStart = true;
  stopFades();
  if (aso != nullptr) {
    FadeOut = startRoutine(AudioFadeScript::FadeOut(aso, kFadeSeconds));
  }
  panel_.darken(true);
  adminParticles(false);
  panel_.showHud(false);
}

// Neither dieStart nor dieFinal is touched, so the run goes on while the music dips and returns.
void Player::fadeInOutInf(int type) {
  playAll(type != 0 ? explosionFire : explosion);
  stopFades();
  if (aso != nullptr) {
    FadeInOut = startRoutine(AudioFadeScript::FadeInOut(aso, kFadeSeconds));
  }
}

// A game over and a pause both set dieFinal, so that flag alone cannot tell them apart; paused
// does.
void Player::freeze() {
  dieFinal = true;
  setRotating(false);
}

// The source is paused, not stopped, so reviveFinal can take the music up again with unPause.
void Player::silence() {
  if (aso != nullptr) {
    aso->pause();
    aso->setVolume(0.0f);
  }
}

void Player::Die() {
  // With paused cleared, continueGamePopUp leads to the continue offer and not to the free
  // countdown a pause gets.
  paused = false;
  panel_.showStopped("GAME OVER", false);
  freeze();
  scene().log().info("run: game over at distance " + std::to_string(getDistance()) + " with " +
                     std::to_string(cubes()) + " cubes");
  saveProgress();
  silence();
}

void Player::Pause() {
  if (dieFinal || finish) {
    return;  // already stopped: a second pause must not cover a game over or the result
  }
  if (avatar != nullptr) {
    avatar->UpdateText();
  }
  paused = true;
  panel_.showStopped(RunTexts::kPause.in(language), true);
  freeze();
  silence();
  panel_.darken(true);
  adminParticles(false);
}

// One control with three meanings: a finished run returns to the menu, a paused one counts down
// without using up a continue, and a game over opens the offer. paused is cleared before the
// countdown because windowLeft recognises a running count by dieFinal being set while paused is
// not.
void Player::continueGamePopUp() {
  if (finish) {
    backToMenu();
    return;
  }
  if (paused) {
    paused = false;
    revive();
    return;
  }
  panel_.showOffer(true);
  if (!adOption) {
    panel_.offerContinue(language);
  }
}

void Player::setOnContinue() { panel_.adRewarded(language); }

void Player::adClosed() { panel_.adSkipped(language); }

void Player::adFailedToLoad(const std::string& s) { panel_.adFailed(language, s); }

void Player::ExitContinueGamePopUp() { panel_.showOffer(false); }

void Player::revivePlusCounter() {
  panel_.takeContinue();
  paused = false;
  revive();
}

void Player::backToMenu() { leaveRun(kMainMenu); }

void Player::retryLevel() { leaveRun(scene().name()); }

void Player::leaveRun(const std::string& sceneName) {
  if (leaving_) {
    return;  // the new scene is on its way
  }
  scene().log().info("run: leaving for " + sceneName + " at distance " +
                     std::to_string(getWholeDistance()) + " with " + std::to_string(cubes()) +
                     " cubes");
  // Die has already called saveProgress, but Pause has not, so a run left from the pause panel is
  // saved here.
  if (!saving_.saved()) {
    saveProgress();
  }
  // Back through the loading overlay when the level has one; straight away otherwise. A load
  // that did not start leaves the controls working.
  leaving_ =
      ls != nullptr ? ls->loadScene(sceneName) : scene().engine().scenes().loadScene(sceneName);
}

// dieFinal stays set until reviveFinal runs at three seconds, which keeps the run frozen during
// the count. windowLeft cancels these four calls one by one, so a step added here must be
// cancelled there too.
void Player::revive() {
  panel_.beginCount();
  invoke(&Player::counter3, 0.0f);
  invoke(&Player::counter2, 1.0f);
  invoke(&Player::counter1, 2.0f);
  invoke(&Player::reviveFinal, 3.0f);
}

void Player::counter3() { panel_.showCount("3"); }
void Player::counter2() { panel_.showCount("2"); }
void Player::counter1() { panel_.showCount("1"); }

// Undoes what playerDieStart, freeze and silence did. The volume is set to zero before the source
// resumes, so the music rises with the fade and does not burst in.
void Player::reviveFinal() {
  panel_.endCount(true);
  setRotating(true);
  setBool(m_Animator, "Die", false);
  panel_.showHud(true);
  stopFades();
  if (aso != nullptr) {
    aso->setVolume(0.0f);
    aso->unPause();
    FadeIn = startRoutine(AudioFadeScript::FadeIn(aso, kFadeSeconds));
  }
  dieStart = false;
  dieFinal = false;
  // Die may have saved this run already, and leaveRun saves only while saved() is false, so saving
  // is reopened for the distance still to come.
  saving_.reopen();
  adminParticles(true);
  if (avatar != nullptr) {
    avatar->beginGrace();
  }
}

// Nothing on the panel changes here; the offer stays as it is until setOnContinue, adClosed or
// adFailedToLoad reports an outcome.
void Player::showAd() {
  if (!requestAd) {
    scene().log().warning("Player: no rewarded video wired to the continue offer");
    return;
  }
  requestAd();
}
