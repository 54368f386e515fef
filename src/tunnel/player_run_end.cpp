// The run's end: crash start and game over, pause, the continue offer with its ad outcomes, the
// 3-2-1 revive, leaving for the menu or a retry. Track completion and the saving of the run are in
// player.cpp.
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
#include "engine/ui/text.h"
#include "menu/load_scene.h"
#include "progression/pref_keys.h"
#include "tunnel/avatar.h"
#include "tunnel/player.h"
#include "tunnel/run_texts.h"

namespace {

constexpr float kFadeSeconds = 0.3f;
constexpr int kMaxContinues = 3;
constexpr const char* kMainMenu = "MainMenu";

void show(engine::GameObject* o, bool on) {
  if (o != nullptr) {
    o->setActive(on);
  }
}

void setBool(engine::Animator* a, const char* name, bool value) {
  if (a != nullptr) {
    a->setBool(name, value);
  }
}

void setText(engine::Text* label, const std::string& text) {
  if (label != nullptr) {
    label->text = text;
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

void Player::stopFades() {
  for (engine::RoutineHandle* h : {&FadeIn, &FadeOut, &FadeInOut}) {
    if (routineRunning(*h)) {
      stopRoutine(*h);
    }
    *h = {};
  }
}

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
  if (dieStart) {
    return;
  }
  dieStart = true;
  stopFades();
  if (aso != nullptr) {
    FadeOut = startRoutine(AudioFadeScript::FadeOut(aso, kFadeSeconds));
  }
  setBool(black, "active", true);
  adminParticles(false);
  show(canvas, false);
}

void Player::fadeInOutInf(int type) {
  playAll(type != 0 ? explosionFire : explosion);
  stopFades();
  if (aso != nullptr) {
    FadeInOut = startRoutine(AudioFadeScript::FadeInOut(aso, kFadeSeconds));
  }
}

void Player::freeze() {
  dieFinal = true;
  setRotating(false);
  show(gameOver, true);
}

void Player::silence() {
  if (aso != nullptr) {
    aso->pause();
    aso->setVolume(0.0f);
  }
}

void Player::Die() {
  paused = false;
  show(canvasAd, false);
  setText(Banner, "GAME OVER");
  freeze();
  scene().log().info("run: game over at distance " + std::to_string(getDistance()) + " with " +
                     std::to_string(avatar != nullptr ? avatar->getPunt() : 0) + " cubes");
  saveProgress();
  silence();
}

void Player::Pause() {
  if (dieFinal || finish) {
    return;  // already stopped: a second pause must not cover a game over or the result
  }
  show(canvasAd, false);
  show(canvas, false);
  if (avatar != nullptr) {
    avatar->UpdateText();
  }
  paused = true;
  setText(Banner, RunTexts::kPause.in(language));
  freeze();
  silence();
  setBool(black, "active", true);
  adminParticles(false);
}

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
  show(canvasAd, true);
  if (!adOption) {
    adReady();
  }
}

void Player::adReady() {
  if (intentos > kMaxContinues - 1) {
    show(ContinueButtonAd, false);
    show(NoMore, true);
    show(goButton, false);
    setText(AdPopUpText, RunTexts::kNoMoreAttempts.in(language));
    return;
  }
  show(ContinueButtonAd, true);
  show(NoMore, false);
  show(goButton, false);
  const std::string left = std::to_string(kMaxContinues - intentos);
  setText(AdPopUpText, RunTexts::kWatchAdToContinue.in(language) + left);
}

void Player::setOnContinue() {
  setText(AdPopUpText, RunTexts::kAdWatched.in(language));
  show(NoMore, false);
  show(goButton, true);
  show(ContinueButtonAd, false);
  adOption = true;
}

void Player::adClosed() {
  setText(AdPopUpText, RunTexts::kAdSkipped.in(language));
  show(NoMore, true);
  show(goButton, false);
  show(ContinueButtonAd, false);
  adOption = true;
}

void Player::adFailedToLoad(const std::string& s) {
  setText(AdPopUpText, RunTexts::kAdFailed.in(language) + s + ".");
  show(NoMore, true);
  show(goButton, false);
  show(ContinueButtonAd, false);
  adOption = true;
}

void Player::ExitContinueGamePopUp() { show(canvasAd, false); }

void Player::revivePlusCounter() {
  adOption = false;
  paused = false;
  show(goButton, false);
  intentos += 1;
  revive();
}

void Player::backToMenu() { leaveRun(kMainMenu); }

void Player::retryLevel() { leaveRun(scene().name()); }

void Player::leaveRun(const std::string& sceneName) {
  if (leaving_) {
    return;  // the new scene is on its way
  }
  scene().log().info("run: leaving for " + sceneName + " at distance " +
                     std::to_string(getWholeDistance()) + " with " +
                     std::to_string(avatar != nullptr ? avatar->getPunt() : 0) + " cubes");
  if (!progressSaved_) {
    saveProgress();
  }
  // Back through the loading overlay when the level has one; straight away otherwise. A load
  // that did not start leaves the controls working.
  leaving_ =
      ls != nullptr ? ls->loadScene(sceneName) : scene().engine().scenes().loadScene(sceneName);
}

void Player::revive() {
  if (Contador != nullptr) {
    Contador->setEnabled(true);
  }
  show(canvasAd, false);
  show(gameOver, false);
  invoke(&Player::counter3, 0.0f);
  invoke(&Player::counter2, 1.0f);
  invoke(&Player::counter1, 2.0f);
  invoke(&Player::reviveFinal, 3.0f);
}

void Player::counter3() { setText(Contador, "3"); }
void Player::counter2() { setText(Contador, "2"); }
void Player::counter1() { setText(Contador, "1"); }

void Player::reviveFinal() {
  setBool(black, "active", false);
  if (Contador != nullptr) {
    Contador->setEnabled(false);
  }
  setRotating(true);
  setBool(m_Animator, "Die", false);
  show(canvas, true);
  stopFades();
  if (aso != nullptr) {
    aso->setVolume(0.0f);
    aso->unPause();
    FadeIn = startRoutine(AudioFadeScript::FadeIn(aso, kFadeSeconds));
  }
  dieStart = false;
  dieFinal = false;
  progressSaved_ = false;
  adminParticles(true);
  if (avatar != nullptr) {
    avatar->beginGrace();
  }
}

void Player::showAd() {
  if (!requestAd) {
    scene().log().warning("Player: no rewarded video wired to the continue offer");
    return;
  }
  requestAd();
}
