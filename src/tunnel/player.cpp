#include "tunnel/player.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>
#include <limits>
#include <string>

#include "audio/loudness_level.h"
#include "audio/music_list_manger.h"
#include "audio/output_volume.h"
#include "audio/run_track.h"
#include "engine/animator/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_clip_request.h"
#include "engine/audio/audio_source.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/io/utf8.h"
#include "engine/log.h"
#include "engine/math_util.h"
#include "engine/pref_store.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "menu/progress_bar.h"
#include "progression/pref_keys.h"
#include "progression/save_load.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"
#include "tunnel/run_notice.h"
#include "tunnel/run_texts.h"
#include "tunnel/tunnel_names.h"

float& Player::distanceTraveled = gameState().run.distanceTraveled;
float& Player::lengthAS = gameState().run.lengthAS;
bool& Player::accelerometer = gameState().run.accelerometer;

namespace {

constexpr float kSteeringStep = 36.0f;  // degrees per steering input

void setActive(engine::GameObject* o, bool active) {
  if (o != nullptr) {
    o->setActive(active);
  }
}

void setBool(engine::Animator* a, const char* name, bool value) {
  if (a != nullptr) {
    a->setBool(name, value);
  }
}

void setEmission(engine::ParticleSystem* p, bool on) {
  if (p != nullptr) {
    p->emissionEnabled = on;
  }
}

using engine::finiteOr;

// The distance truncated toward zero; a value outside int (or NaN) must not reach the cast.
int wholeDistance(float distance) {
  if (!std::isfinite(distance)) {
    return 0;
  }
  const double d = std::trunc(static_cast<double>(distance));
  return static_cast<int>(std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

int Player::getWholeDistance() const { return wholeDistance(distanceTraveled); }

void Player::awake() {
  engine::PrefStore& prefs = scene().prefs();
  language = PrefKeys::read(prefs, PrefKeys::kLanguage);
  // Without a configured clip no length is known: the record's initial length stays and the
  // track-end test waits for a fetched track, so such a run does not end on its first frame.
  builtInClip_ = aso != nullptr ? aso->clip() : nullptr;
  trackLengthKnown_ = builtInClip_ != nullptr;
  lengthAS = trackLengthKnown_ ? builtInClip_->length() : kInitialTrackLength;
  const RunTrack::Choice& track = RunTrack::of(scene());
  if (!track.problem.empty()) {
    trackUnplayable(track.chosen, track.stored, track.problem);
  } else if (track.location != PrefKeys::kDefaultTrack) {
    if (aso != nullptr) {
      aso->setClip(nullptr);
    }
    startRoutine(GetAudioClip(track.location));
  }
  if (pipeSystem != nullptr) {
    world = pipeSystem->transform().parent();
  }
  if (transform().childCount() > 0) {
    rotater = transform().child(0);
  }
}

void Player::start() {
  const std::string levelKey = PrefKeys::levelKey(Actuallevel);
  if (scene().prefs().hasKey(levelKey)) {
    max = PrefKeys::storedInt(scene().prefs(), levelKey).value_or(0);
  }
  StartGame();
  if (engine::GameObject* body = scene().find(TunnelNames::kUfoBody)) {
    animRotating = body->getComponent<engine::Animator>();
  }
  if (model != nullptr) {
    childrenParticleSytems = model->getComponentsInChildren<engine::ParticleSystem>();
  }
}

void Player::StartGame() {
  distanceTraveled = 0.0f;
  systemRotation = 0.0f;
  worldRotation = 0.0f;
  if (pipeSystem == nullptr) {
    scene().log().error("Player: no tunnel chain is set; the run cannot start");
    return;
  }
  currentPipe = pipeSystem->SetupFirstPipe();
  if (currentPipe == nullptr) {
    scene().log().error("Player: the tunnel chain has no segments; the run cannot start");
    return;
  }
  SetupCurrentPipe();
  setActive(gameOver, false);
  setActive(canvasAd, false);
  setActive(ContinueButtonAd, true);
  setActive(NoMore, false);
  if (Contador != nullptr) {
    Contador->setEnabled(false);
  }
  setActive(goButton, false);
  if (StatsFinal != nullptr) {
    StatsFinal->setEnabled(false);
  }
  intentos = 0;
}

void Player::SetupCurrentPipe() {
  deltaToRotation = 360.0f / (glm::two_pi<float>() * currentPipe->CurveRadius());
  worldRotation += currentPipe->RelativeRotation();
  if (worldRotation < 0.0f) {
    worldRotation += 360.0f;
  } else if (worldRotation >= 360.0f) {
    worldRotation -= 360.0f;
  }
  if (world != nullptr) {
    world->setLocalRotation(engine::angleAxis(worldRotation, {1, 0, 0}));
  }
}

float Player::playbackPosition() const {
  return aso != nullptr && aso->clip() ? aso->time() : 0.0f;
}

void Player::update() {
  if (dieFinal || currentPipe == nullptr) {
    return;  // halted, or no tunnel to move through (logged at the start)
  }
  const float position = playbackPosition();
  if (Pb != nullptr && lengthAS > 0.0f) {
    Pb->BarValue(position / lengthAS);
  }
  if (!setFinish && trackLengthKnown_ && lengthAS - position <= 1.0f) {
    LevelComplete();
  }

  const float dt = scene().time().deltaTime;
  // A crash holds the speed (only braking lowers it); a completed track coasts at the minimum.
  if (!dieStart) {
    const float loudness = OutputVolume != nullptr ? OutputVolume->newScale : 0.0f;
    velocity = finish ? min_velocity
                      : min_velocity + (max_velocity - min_velocity) * loudnessLevel(loudness);
  }
  if (!std::isfinite(velocity)) {
    velocity = finiteOr(min_velocity, 0.0f);  // a NaN speed would carry the tube away for good
  }
  const float v = velocity;
  distanceTraveled += v * dt * 0.5f;
  systemRotation += v * dt * deltaToRotation;
  if (!dieStart && avatar != nullptr && avatar->DistanceTravel != nullptr) {
    avatar->DistanceTravel->text = std::to_string(wholeDistance(distanceTraveled));
  }
  if (systemRotation >= currentPipe->CurveAngle()) {
    // The excess is measured on the old segment and carried onto the new one.
    const float excess = (systemRotation - currentPipe->CurveAngle()) / deltaToRotation;
    currentPipe = pipeSystem->SetupNextPipe(items);
    SetupCurrentPipe();
    systemRotation = excess * deltaToRotation;
  }
  pipeSystem->transform().setLocalRotation(engine::angleAxis(systemRotation, {0, 0, 1}));
  UpdateAvatarRotation();
}

bool Player::steeringTouch(const engine::Touch& touch, float& side) const {
  const glm::vec2 screen = scene().input().screenSize();
  if (!(touch.position.y < 0.75f * screen.y)) {
    return false;
  }
  side = touch.position.x < 0.5f * screen.x ? -1.0f : 1.0f;
  return true;
}

void Player::UpdateAvatarRotation() {
  if (dieStart || rotater == nullptr) {
    pendingSteer_ = 0.0f;  // a press made before a crash does not steer after it
    seenTouchIds_.clear();
    stepsSinceRest_ = 0;
    return;
  }
  const engine::Input& input = scene().input();
  float a = 0.0f;
  bool tapped = false;
  if (input.touchCount() == 1) {
    const engine::Touch& touch = input.touch(0);
    float side = 0.0f;
    if (steeringTouch(touch, side)) {
      a = side;
      // A finger (or key) that came down this frame, even one already lifted again.
      tapped = touch.phase == engine::TouchPhase::Began ||
               std::find(seenTouchIds_.begin(), seenTouchIds_.end(), touch.fingerId) ==
                   seenTouchIds_.end();
    }
  } else if (input.touchCount() > 1) {
    pendingSteer_ = 0.0f;  // both ways at once means neither, also for a step kept from before
  }
  seenTouchIds_.clear();
  for (const engine::Touch& touch : input.touches()) {
    seenTouchIds_.push_back(touch.fingerId);
  }
  if (accelerometer) {
    const float x = input.acceleration().x;
    if (x > 0.1f) {
      a = 1.0f;
    } else if (x < -0.1f) {
      a = -1.0f;
    }
  }

  if (!engine::rotationsEqual(rotater->localRotation(), _targetRotation)) {
    // A quick tap during the turn is kept (the latest one) and taken when the turn is done.
    if (tapped) {
      pendingSteer_ = a;
    }
    t += velocity * 0.5f * scene().time().deltaTime;
    rotater->setLocalRotation(engine::nlerp(rotater->localRotation(), _targetRotation, t));
    return;
  }
  if (a == 0.0f) {
    a = pendingSteer_;
  }
  pendingSteer_ = 0.0f;
  const float dir = inside ? a : -a;
  _targetRotation = _targetRotation * engine::angleAxis(dir * kSteeringStep, {1, 0, 0});
  t = 0.0f;
  if (dir == 0.0f) {
    if (stepsSinceRest_ > 0) {
      logRest();
    }
    setBool(m_Animator, "left", false);
    setBool(m_Animator, "right", false);
    setEmission(psl, false);
    setEmission(psr, false);
  } else {
    ++stepsSinceRest_;
  }
  if (a > 0.0f) {
    setBool(m_Animator, "right", true);
    setBool(m_Animator, "left", false);
    setEmission(psl, true);
    setEmission(psr, false);
  }
  if (a < 0.0f) {
    setBool(m_Animator, "left", true);
    setBool(m_Animator, "right", false);
    setEmission(psl, false);
    setEmission(psr, true);
  }
}

float Player::steeringAngle() const {
  // _targetRotation is a turn about x only: its angle, signed, in (-180, 180].
  const float degrees = glm::degrees(2.0f * std::atan2(_targetRotation.x, _targetRotation.w));
  const float wrapped = std::remainder(degrees, 360.0f);
  return std::round(wrapped == -180.0f ? 180.0f : wrapped);
}

void Player::logRest() {
  scene().log().info("steering: at rest at " + std::to_string(static_cast<int>(steeringAngle())) +
                     " degrees after " + std::to_string(stepsSinceRest_) +
                     (stepsSinceRest_ == 1 ? " step" : " steps"));
  stepsSinceRest_ = 0;
}

void Player::steerOnce(float a) {
  if (a > 0.0f) {
    pendingSteer_ = 1.0f;
  } else if (a < 0.0f) {
    pendingSteer_ = -1.0f;
  }
}

void Player::ActiveSpeed(bool a, float sp) {
  max_velocity = sp;
  setEmission(cloud, a);
}

void Player::deshacelerar() {
  if (velocity > 0.0f) {
    velocity -= 0.5f * scene().time().deltaTime;
  } else {
    velocity = 0.0f;
  }
}

engine::Routine Player::GetAudioClip(std::string cpath) {
  // The request is released with the routine, also when the run leaves before it ends.
  engine::AudioClipRequest request(scene().engine(), cpath);
  request.send();
  while (!request.isDone()) {
    co_await engine::nextFrame();
  }
  if (request.hasError()) {
    const RunTrack::Choice& track = RunTrack::of(scene());
    trackUnplayable(cpath, track.stored && track.chosen == cpath, request.error());
    co_return;
  }
  startTrack(request.clip());
  scene().log().info("playing " + cpath + " (" + std::to_string(static_cast<int>(lengthAS)) +
                     " s)");
}

void Player::startTrack(std::shared_ptr<engine::AudioClip> clip) {
  if (clip == nullptr) {
    return;
  }
  lengthAS = clip->length();
  trackLengthKnown_ = true;
  if (aso == nullptr) {
    return;
  }
  aso->setClip(std::move(clip));
  aso->play();
  if (dieFinal) {
    aso->pause();  // the revive resumes it with the run
  }
}

void Player::trackUnplayable(const std::string& location, bool stored, const std::string& why) {
  const bool fallback = builtInClip_ != nullptr;
  scene().log().error(
      "track " + engine::io::toValidUtf8(location) +
      " could not be loaded: " + engine::io::toValidUtf8(why) + "; " +
      (fallback ? "the level's own track plays instead" : "the run goes on without music"));
  if (fallback && (aso == nullptr || aso->clip() != builtInClip_)) {
    startTrack(builtInClip_);
  }
  if (stored) {
    // The menu would offer the same file again: the next run starts from the built-in music.
    engine::PrefStore& prefs = scene().prefs();
    prefs.setString(PrefKeys::kTToUse.name, PrefKeys::kDefaultTrack);
    prefs.setString(PrefKeys::kTToUseName.name, PrefKeys::kDefaultTrack);
    MusicListManger::nClip = -1;
    scene().log().info("the chosen track was set back to the level's own music");
  }
  if (trackNotice == nullptr) {
    return;
  }
  // The file's name is what the player knows it by; a location of another kind is shown whole.
  const std::string path = engine::AudioClipRequest::pathFromLocation(location, nullptr);
  const std::string name = engine::io::toValidUtf8(
      path.empty() ? location : std::filesystem::path(path).filename().string());
  const engine::BilingualText& instead =
      fallback ? RunTexts::kLevelMusicInstead : RunTexts::kNoMusicInstead;
  trackNotice->show(RunTexts::kTrackUnplayable.in(language) + name + "</b>\n" +
                    instead.in(language));
}

void Player::LevelComplete() {
  if (avatar != nullptr) {
    avatar->UpdateText();
  }
  setFinish = true;
  items = false;
  paused = false;
  if (StatsFinal != nullptr) {
    StatsFinal->setEnabled(true);
  }
  const int c = avatar != nullptr ? avatar->getPunt() : 0;
  const int d = wholeDistance(distanceTraveled);
  const int score = static_cast<int>(static_cast<unsigned>(c) * static_cast<unsigned>(d));
  if (Banner != nullptr) {
    Banner->text = RunTexts::kTrackCompleted.in(language);
  }
  if (StatsFinal != nullptr) {
    StatsFinal->text = RunTexts::kResultCubes.in(language) + std::to_string(c) +
                       RunTexts::kResultScore.in(language) + std::to_string(score);
  }
  setActive(canvasAd, false);
  setActive(canvas, false);
  setBool(black, "active", true);
  setActive(gameOver, true);
  finish = true;
  scene().log().info("run: track completed at distance " + std::to_string(d) + " with " +
                     std::to_string(c) + " cubes, score " + std::to_string(score));
  saveProgress();
  dieStart = true;
}

void Player::saveProgress() {
  const int d = wholeDistance(distanceTraveled);
  if (max < d) {
    scene().prefs().setInt(PrefKeys::levelKey(Actuallevel), d);
  }
  const int points = avatar != nullptr ? avatar->getPunt() : 0;
  // A hit after a save lowers the run's count but takes nothing back out of the wallet.
  const int64_t unpaid = points > paidCubes_ ? static_cast<int64_t>(points) - paidCubes_ : 0;
  SaveLoad::changeCubes(unpaid);
  paidCubes_ = std::max(paidCubes_, points);
  progressSaved_ = true;
}
