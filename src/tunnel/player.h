#pragma once

#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/routine.h"
#include "progression/game_state.h"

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
class RunNotice;

// Runs a level: loads the track, builds the tunnel, moves the tunnel past the vehicle at a
// speed that follows the music's loudness, switches segments, steers in 36-degree steps and
// notices the end of the track. The vehicle never moves: the chain turns about its z axis by
// the angle travelled on the current segment and `world` turns about x by the accumulated twist.
class Player : public engine::Component {
 public:
  PipeSystem* pipeSystem = nullptr;
  float velocity = 3.0f;      // world units per second along the tube's axis
  float min_velocity = 2.0f;  // at silence
  float max_velocity = 7.0f;  // at full loudness; changed by ActiveSpeed
  Pipe* currentPipe = nullptr;
  static float& distanceTraveled;  // half the path travelled; shared by the whole program
  float deltaToRotation = 0.0f;    // degrees of chain rotation per world unit of path
  float systemRotation = 0.0f;     // degrees travelled along the current segment
  // Accumulated twist in degrees. Each segment's twist is added and the sum reduced once by
  // 360 (or raised once by 360 below 0), so it stays in [0, 360) for twists below 360 and may
  // leave that range after a twist of 360 or more.
  float worldRotation = 0.0f;
  engine::Transform* world = nullptr;
  engine::Transform* rotater = nullptr;
  engine::ParticleSystem* psl = nullptr;  // emits while turning right
  engine::ParticleSystem* psr = nullptr;  // emits while turning left
  engine::ParticleSystem* cloud = nullptr;
  bool dieStart = false;
  bool dieFinal = false;
  std::vector<engine::ParticleSystem*> explosion;
  std::vector<engine::ParticleSystem*> explosionFire;
  engine::Animator* m_Animator = nullptr;  // "left", "right", "Die"
  engine::AudioSource* aso = nullptr;      // plays the track; its configured clip is the default
  static float& lengthAS;                  // track length in seconds; shared by the program
  // lengthAS before any track is known
  static constexpr float kInitialTrackLength = GameState::kInitialTrackLength;
  bool inside = true;  // false reverses the steering sense
  engine::Text* Banner = nullptr;
  engine::Text* AdPopUpText = nullptr;
  engine::Text* Contador = nullptr;
  engine::Text* StatsFinal = nullptr;
  static bool& accelerometer;                // tilt steering on
  engine::Animator* animRotating = nullptr;  // of the object "UFO_body", if any
  Avatar* avatar = nullptr;
  int Actuallevel = 1;
  int max = 0;  // best distance stored for this level, read at the first frame
  engine::RoutineHandle FadeIn;
  engine::RoutineHandle FadeOut;
  engine::RoutineHandle FadeInOut;
  engine::Animator* black = nullptr;  // darkening overlay, "active"
  engine::GameObject* gameOver = nullptr;
  engine::GameObject* canvas = nullptr;
  engine::GameObject* canvasAd = nullptr;
  engine::GameObject* ContinueButtonAd = nullptr;
  engine::GameObject* NoMore = nullptr;
  engine::GameObject* goButton = nullptr;
  LoadScene* ls = nullptr;
  // Asks for the continue offer's rewarded video; the level wires it to its ad component.
  std::function<void()> requestAd;
  int intentos = 0;
  bool paused = false;
  std::string language;
  bool adOption = false;
  bool items = true;
  bool setFinish = false;
  bool finish = false;
  ProgressBar* Pb = nullptr;
  ::OutputVolume* OutputVolume = nullptr;
  glm::quat _targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  float t = 0.0f;
  engine::GameObject* model = nullptr;
  std::vector<engine::ParticleSystem*> childrenParticleSytems;
  bool loaded = false;
  // Tells the player on the run's display when the chosen song cannot be played.
  RunNotice* trackNotice = nullptr;

  // Creation: reads the language, starts the run's track (RunTrack: this launch's --track,
  // else "TToUse"; the configured clip when neither or when the file cannot be played), finds
  // world and rotater.
  void awake() override;
  // First frame: best distance, StartGame, "UFO_body", the model's particle systems.
  void start() override;
  void update() override;

  void StartGame();
  void SetupCurrentPipe();
  void UpdateAvatarRotation();
  // An on-screen steering control was pressed: one step right (a > 0) or left (a < 0), taken
  // as soon as the vehicle may turn, as a tap on that half of the screen would.
  void steerOnce(float a);
  // Where the steering is heading: degrees about the tube's axis in (-180, 180], a multiple of
  // 36 (negative to the left for a vehicle inside the tube).
  float steeringAngle() const;
  // Sets max_velocity to sp and switches the cloud particles.
  void ActiveSpeed(bool a, float sp);
  // One frame of braking during a crash countdown.
  void deshacelerar();
  float getDistance() const { return distanceTraveled; }
  // The distance as shown and saved: truncated toward zero, 0 when not finite, held within int.
  int getWholeDistance() const;
  float getSoundLength() const { return lengthAS; }
  // Loads the track at cpath ("file:///" + absolute path) and starts it; when it cannot be
  // loaded, the configured clip plays instead (see trackUnplayable).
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
  // Stores the run's distance under "Level" + Actuallevel when it beats the stored best.
  void saveProgress();

  // The window lost focus or was minimised: a run in play, or one counting down to its revive,
  // stops on the pause panel, and only that panel's continue resumes it.
  void windowLeft();

 private:
  float playbackPosition() const;
  // Plays clip as the run's track (held paused while the run is halted) and takes its length.
  void startTrack(std::shared_ptr<engine::AudioClip> clip);
  // The song at location cannot be played (why, for the log): the configured clip plays, the
  // player is told on screen, and a stored choice (stored) is cleared so the menu offers it no
  // more as chosen.
  void trackUnplayable(const std::string& location, bool stored, const std::string& why);
  std::shared_ptr<engine::AudioClip> builtInClip_;  // the configured clip, kept for a fallback
  // A track length is known (a configured clip, or a fetched one): only then can the track end.
  bool trackLengthKnown_ = false;
  // A step waiting for the running turn to end (a quick tap, or an on-screen control): -1, 0, 1.
  float pendingSteer_ = 0.0f;
  std::vector<int> seenTouchIds_;  // the touches of the last steering frame, to tell new taps
  int stepsSinceRest_ = 0;         // steps taken since the vehicle last stood still
  // A touch low enough to steer; side is -1 on the left half, +1 on the right.
  bool steeringTouch(const engine::Touch& touch, float& side) const;
  void logRest();
  // The highest cube count of the run already added to the wallet: each save pays only the
  // count above it, so no cube is paid twice and the wallet never goes down.
  int paidCubes_ = 0;
  // This stop of the run (game over, completion) is saved; a revive clears it.
  bool progressSaved_ = false;
  bool leaving_ = false;  // a scene load has been asked for: the controls do nothing more
  void stopFades();
  void adminParticles(bool b);
  void setRotating(bool on);
  void freeze();
  void silence();
  void adReady();
  void leaveRun(const std::string& sceneName);
  void revive();
  void counter3();
  void counter2();
  void counter1();
  void reviveFinal();
};
