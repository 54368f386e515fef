/*
 * Drives one run of a level frame by frame: awake starts the track and finds the transforms, start
 * reads the stored best and resets the run, and update then handles progress bar, speed, distance,
 * steering and ghost in that order. The motion, steering, music, panel and saving members do the
 * detailed work, while flags decide which of them still act: dieFinal stops update altogether,
 * dieStart cuts off loudness and steering. When the track is nearly over, update calls
 * LevelComplete, which leads through saveProgress to the song's record.
 */
#include "tunnel/player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "audio/loudness_level.h"
#include "audio/output_volume.h"
#include "audio/track_seed.h"
#include "engine/animator/animator.h"
#include "engine/audio/song_fingerprint.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/text.h"
#include "menu/progress_bar.h"
#include "menu/show_stats.h"
#include "progression/pref_keys.h"
#include "progression/song_records.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe_system.h"
#include "tunnel/run_ghost.h"
#include "tunnel/run_texts.h"
#include "tunnel/tunnel_names.h"

// Bound once, at static initialisation, to the program-wide run state: the values outlive each
// Player, so StartGame has to set the distance back to zero.
float& Player::distanceTraveled = gameState().run.distanceTraveled;
float& Player::lengthAS = gameState().run.lengthAS;
bool& Player::accelerometer = gameState().run.accelerometer;

namespace {

// The distance truncated toward zero; a value outside int (or NaN) must not reach the cast.
int wholeDistance(float distance) {
  if (!std::isfinite(distance)) {
    return 0;
  }
  // Clamped as double because float cannot hold the largest int: 2147483647 would round up to
  // 2147483648 and overflow the cast. An ordinary 12.9 becomes 12.
  const double d = std::trunc(static_cast<double>(distance));
  return static_cast<int>(std::clamp(d, static_cast<double>(std::numeric_limits<int>::min()),
                                     static_cast<double>(std::numeric_limits<int>::max())));
}

}  // namespace

int Player::getWholeDistance() const { return wholeDistance(distanceTraveled); }

int Player::cubes() const { return avatar != nullptr ? avatar->getPunt() : 0; }

void Player::awake() {
  language = PrefKeys::read(scene().prefs(), PrefKeys::kLanguage);
  // The language has to be read by now, since begin is handed a pointer to it. An empty result
  // means there is no file to fetch, so no routine starts.
  const std::string fetch = music_.begin(scene(), &dieFinal, &language);
  if (!fetch.empty()) {
    startRoutine(GetAudioClip(fetch));
  }
  if (pipeSystem != nullptr) {
    world = pipeSystem->transform().parent();
  }
  if (transform().childCount() > 0) {
    rotater = transform().child(0);
  }
}

engine::Routine Player::GetAudioClip(std::string cpath) {
  return music_.fetch(scene(), std::move(cpath));
}

void Player::start() {
  saving_.readBest(scene().prefs());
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
  if (motion_.restart(scene().log())) {
    panel_.reset();
  }
}

void Player::update() {
  if (dieFinal || currentPipe == nullptr) {
    return;  // halted, or no tunnel to move through (logged at the start)
  }
  const float position = music_.playbackPosition();
  if (Pb != nullptr && lengthAS > 0.0f) {
    Pb->BarValue(position / lengthAS);
  }
  // lengthKnown keeps the initial placeholder length from ending a run. A 180-second track
  // completes at 179 seconds, and setFinish stops later frames from completing it again.
  if (!setFinish && music_.lengthKnown() && lengthAS - position <= 1.0f) {
    LevelComplete();
  }

  // A crash holds the speed (only braking lowers it); a completed track coasts at the minimum.
  if (!dieStart) {
    const float loudness = OutputVolume != nullptr ? OutputVolume->newScale : 0.0f;
    motion_.followLoudness(loudnessLevel(loudness), finish);
  }
  // The speed is checked before advance turns it into distance, since one bad value would stay in
  // the running total. The avatar's display comes after advance, so it includes this frame's step.
  motion_.keepFinite();
  motion_.advance(scene().time().deltaTime, items, distanceTraveled);
  if (!dieStart && avatar != nullptr) {
    avatar->showDistance(wholeDistance(distanceTraveled));
  }
  UpdateAvatarRotation();
  if (ghost != nullptr) {
    ghost->follow(scene().time().deltaTime);
  }
}

void Player::UpdateAvatarRotation() {
  if (dieStart) {
    steering_.halt();
    return;
  }
  steering_.update(scene().input(), scene().time().deltaTime, velocity, accelerometer,
                   scene().log());
}

// The flag a switches only the cloud; sp becomes the top speed whether a is true or false.
void Player::ActiveSpeed(bool a, float sp) {
  motion_.setTopSpeed(sp);
  if (cloud != nullptr) {
    cloud->emissionEnabled = a;
  }
}

void Player::deshacelerar() { motion_.brake(scene().time().deltaTime); }

void Player::LevelComplete() {
  if (avatar != nullptr) {
    avatar->UpdateText();
  }
  setFinish = true;
  items = false;
  paused = false;
  const int c = cubes();
  const int d = wholeDistance(distanceTraveled);
  // Multiplied as unsigned because signed overflow is undefined. 12 cubes at distance 1500 score
  // 18000; a product too large for int wraps here, while recordSongRun works in 64 bits.
  const int score = static_cast<int>(static_cast<unsigned>(c) * static_cast<unsigned>(d));
  panel_.showResult(language, c, score);
  finish = true;
  scene().log().info("run: track completed at distance " + std::to_string(d) + " with " +
                     std::to_string(c) + " cubes, score " + std::to_string(score));
  saveProgress();
  // Called from update, this takes effect within the same frame: loudness, the avatar's distance
  // display and steering stop, while motion_.advance still runs.
  dieStart = true;
}

void Player::saveProgress() {
  saving_.save(scene().prefs(), wholeDistance(distanceTraveled), cubes());
  if (ghost != nullptr) {
    ghost->runSaved(wholeDistance(distanceTraveled));
  }
  recordSongRun();
}

// Stars are clamped before they index the table, so a count of 7 shows the entry for 5 and a
// negative one the entry for 0.
std::string Player::songBestLine(bool spanish, int distance, int64_t score, int stars) {
  return std::string(RunTexts::kBestOnThisSong.in(spanish)) + std::to_string(distance) + " m · " +
         RunTexts::kRecordScore.in(spanish) + std::to_string(score) + " · " +
         ShowStats().Stars[static_cast<size_t>(std::clamp(stars, 0, 5))];
}

void Player::recordSongRun() {
  auto* records = scene().engine().services().get<SongRecords>();
  if (records == nullptr || scene().findObjectOfType<TrackSeed>() == nullptr) {
    return;
  }
  const uint64_t identity = TrackSeed::songIdentity(scene());
  const bool hard = PrefKeys::read(scene().prefs(), PrefKeys::kD) == 1;
  const int d = wholeDistance(distanceTraveled);
  SongRecords::Record run;
  run.distance = d;
  // Widened before multiplying, so 50000 cubes at 50000 give 2500000000 instead of overflowing
  // int. A negative cube count scores as zero.
  run.score = static_cast<int64_t>(std::max(0, cubes())) * d;
  run.stars = ShowStats::starCount(d, maxDistance);
  if (records->update(identity, hard, run)) {
    scene().log().info("run: new record on song " + engine::identityHex(identity) + " (" +
                       (hard ? "hard" : "trivial") + ")");
  }
  // Looked up after the update, so the panel shows the stored best even when this run did not beat
  // it; the run itself stands in when nothing is found.
  const SongRecords::Record best = records->find(identity, hard).value_or(run);
  if (SongBest != nullptr) {
    SongBest->text =
        songBestLine(engine::isSpanish(language), best.distance, best.score, best.stars);
  }
}
