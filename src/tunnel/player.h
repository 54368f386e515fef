#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "progression/game_state.h"
#include "tunnel/run_end_panel.h"
#include "tunnel/run_motion.h"
#include "tunnel/run_music.h"
#include "tunnel/run_saving.h"
#include "tunnel/run_steering.h"

namespace engine {
class Animator;
class AudioClip;
class AudioSource;
class GameObject;
class ParticleSystem;
class Text;
class Transform;
struct Touch;
}  // namespace engine

class Avatar;
class LoadScene;
class OutputVolume;
class Pipe;
class PipeSystem;
class ProgressBar;
class RunGhost;
class RunNotice;

// Runs a level: coordinates the run's parts (motion, steering, music, the end panel, saving),
// crashes, revives and leaving the run. The fields below are the level scene's wiring; most are
// names for the part that owns the value.
class Player : public engine::Component {
 private:
  RunMotion motion_;
  RunSteering steering_;
  RunMusic music_;
  RunEndPanel panel_;
  RunSaving saving_;

 public:
  // The run's motion (RunMotion owns the speed; the vehicle asks through ActiveSpeed).
  PipeSystem*& pipeSystem = motion_.pipeSystem;
  float& velocity = motion_.velocity;          // world units per second along the tube's axis
  float& min_velocity = motion_.min_velocity;  // at silence
  float& max_velocity = motion_.max_velocity;  // at full loudness; changed by ActiveSpeed
  Pipe*& currentPipe = motion_.currentPipe;
  static float& distanceTraveled;  // half the path travelled; shared by the whole program
  float& deltaToRotation = motion_.deltaToRotation;  // degrees of chain turn per unit of path
  float& systemRotation = motion_.systemRotation;    // degrees along the current segment
  float& worldRotation = motion_.worldRotation;      // accumulated twist, degrees
  engine::Transform*& world = motion_.world;
  // Steering.
  engine::Transform*& rotater = steering_.rotater;
  engine::ParticleSystem*& psl = steering_.psl;          // emits while turning right
  engine::ParticleSystem*& psr = steering_.psr;          // emits while turning left
  engine::Animator*& m_Animator = steering_.m_Animator;  // "left", "right", "Die"
  bool& inside = steering_.inside;                       // false reverses the steering sense
  glm::quat& _targetRotation = steering_._targetRotation;
  float& t = steering_.t;
  static bool& accelerometer;  // tilt steering on
  // The track.
  engine::AudioSource*& aso = music_.aso;  // plays the track; its configured clip is the default
  static float& lengthAS;                  // track length in seconds; shared by the program
  // lengthAS before any track is known
  static constexpr float kInitialTrackLength = GameState::kInitialTrackLength;
  // Tells the player on the run's display when the chosen song cannot be played.
  RunNotice*& trackNotice = music_.trackNotice;
  // The end and pause panel with the continue offer.
  engine::Text*& Banner = panel_.Banner;
  engine::Text*& AdPopUpText = panel_.AdPopUpText;
  engine::Text*& Contador = panel_.Contador;
  engine::Text*& StatsFinal = panel_.StatsFinal;
  engine::Animator*& black = panel_.black;  // darkening overlay, "active"
  engine::GameObject*& gameOver = panel_.gameOver;
  engine::GameObject*& canvas = panel_.canvas;
  engine::GameObject*& canvasAd = panel_.canvasAd;
  engine::GameObject*& ContinueButtonAd = panel_.ContinueButtonAd;
  engine::GameObject*& NoMore = panel_.NoMore;
  engine::GameObject*& goButton = panel_.goButton;
  int& intentos = panel_.intentos;
  bool& adOption = panel_.adOption;
  // Saving.
  int& Actuallevel = saving_.Actuallevel;
  int& max = saving_.max;  // best distance stored for this level, read at the first frame
  // The run's own state and the rest of its wiring.
  engine::ParticleSystem* cloud = nullptr;
  bool dieStart = false;
  bool dieFinal = false;
  std::vector<engine::ParticleSystem*> explosion;
  std::vector<engine::ParticleSystem*> explosionFire;
  engine::Animator* animRotating = nullptr;  // of the object "UFO_body", if any
  Avatar* avatar = nullptr;
  engine::RoutineHandle FadeIn;
  engine::RoutineHandle FadeOut;
  engine::RoutineHandle FadeInOut;
  LoadScene* ls = nullptr;
  // Asks for the continue offer's rewarded video; the level wires it to its ad component.
  std::function<void()> requestAd;
  bool paused = false;
  std::string language;
  bool items = true;
  bool setFinish = false;
  bool finish = false;
  ProgressBar* Pb = nullptr;
  ::OutputVolume* OutputVolume = nullptr;
  engine::GameObject* model = nullptr;
  std::vector<engine::ParticleSystem*> childrenParticleSytems;
  bool loaded = false;
  // The end panel's line with the record of this song in this difficulty (SongRecords).
  engine::Text* SongBest = nullptr;
  int maxDistance = 1500;  // the level's distance worth five stars, for the song's record
  // The ghost of the best run on this song: told of every step of the run and of every save.
  RunGhost* ghost = nullptr;

  // Creation: reads the language, starts the run's track (RunTrack: this launch's --track,
  // else "TToUse"; the configured clip when neither or when the file cannot be played), finds
  // world and rotater.
  void awake() override;
  // First frame: best distance, StartGame, "UFO_body", the model's particle systems.
  void start() override;
  void update() override;

  void StartGame();
  void SetupCurrentPipe() { motion_.SetupCurrentPipe(); }
  void UpdateAvatarRotation();
  // An on-screen steering control was pressed: one step right (a > 0) or left (a < 0), taken
  // as soon as the vehicle may turn, as a tap on that half of the screen would.
  void steerOnce(float a) { steering_.steerOnce(a); }
  // Where the steering is heading: degrees about the tube's axis in (-180, 180], a multiple of
  // 36 (negative to the left for a vehicle inside the tube).
  float steeringAngle() const { return steering_.steeringAngle(); }
  // Sets max_velocity to sp and switches the cloud particles.
  void ActiveSpeed(bool a, float sp);
  // One frame of braking during a crash countdown.
  void deshacelerar();
  float getDistance() const { return distanceTraveled; }
  // The distance as shown and saved: truncated toward zero, 0 when not finite, held within int.
  int getWholeDistance() const;
  float getSoundLength() const { return lengthAS; }
  // Loads the track at cpath ("file:///" + absolute path) and starts it; when it cannot be
  // loaded, the configured clip plays instead.
  engine::Routine GetAudioClip(std::string cpath);

  // Crash start (hard-mode hit): type 1 = fire explosion, 0 = plain.
  void playerDieStart(int type);
  // A hit without a crash (trivial mode): explosion and a dip of the music.
  void fadeInOutInf(int type);
  // Game over: the end panel, the run saved, the music paused.
  void Die();
  // The pause control: the end panel as a pause; nothing is saved.
  void Pause();
  // The end panel's continue control: main menu after completion, resume after a pause, the
  // continue offer after a game over.
  void continueGamePopUp();
  // Ad outcomes, on the main thread.
  void adClosed();
  void adFailedToLoad(const std::string& s);
  void setOnContinue();
  // The continue offer's controls: watch an ad, close, continue now.
  void showAd();
  void ExitContinueGamePopUp();
  void revivePlusCounter();
  // The pause and end panels' menu control: the run is paid and its best stored as at a game
  // over (unless this stop of the run was saved already), then the main menu loads.
  void backToMenu();
  // The panels' retry control: saved as backToMenu, then this level loads again; it reads the
  // same stored track and difficulty.
  void retryLevel();

  // Track completion: result panel, best distance saved, no more items.
  void LevelComplete();
  // Stores the run's distance under "Level" + Actuallevel when it beats the stored best, pays
  // the run's unpaid cubes, keeps the run's results in the song's record (see recordSongRun)
  // and hands the run to its ghost (kept when it is the best on this song, level and
  // difficulty).
  void saveProgress();
  // The song's record takes the run's distance, score (cubes times distance) and stars, for the
  // run's song identity and difficulty, and the end panel shows it. Only a run whose tube grew
  // from its song (TrackSeed) has a song record.
  void recordSongRun();
  // The end panel's line for a record: "Best on this song: 1234 m · score 5678 · ★★★✩✩".
  static std::string songBestLine(bool spanish, int distance, int64_t score, int stars);

  // The window lost focus or was minimised: a run in play, or one counting down to its revive,
  // stops on the pause panel, and only that panel's continue resumes it.
  void windowLeft();

 private:
  bool leaving_ = false;  // a scene load has been asked for: the controls do nothing more
  int cubes() const;
  void stopFades();
  void adminParticles(bool b);
  void setRotating(bool on);
  void freeze();
  void silence();
  void leaveRun(const std::string& sceneName);
  void revive();
  void counter3();
  void counter2();
  void counter1();
  void reviveFinal();
};
