/*
 * Builds a headless run scene around the real Player and hands tests the pieces they drive and
 * check. The constructor fills in preferences and launch options first, then creates the tunnel,
 * vehicle, track, HUD and end panels between beginBuild and endBuild, joining them to Player and
 * Avatar by raw pointer. A test then sets a loudness or a touch, calls Player's methods, steps
 * time with frame() and reads the outcome through the accessors and ui(). The rig deletes none of
 * the scene's objects, so the pointers are good only while those objects exist.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/output_volume.h"
#include "audio/track_seed.h"
#include "content/tunnel/item_templates.h"
#include "content/tunnel/tunnel_builder.h"
#include "engine/animator/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/render/particle_system.h"
#include "engine/ui/text.h"
#include "support/headless_game.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel/run_notice.h"
#include "tunnel_rig.h"

namespace tunnel_testing {

// A run scene with the real run controller on placeholder items: vehicle (Player, rotater),
// world and chain, a follower whose level is set by hand, the track source and the HUD labels.
class PlayerRig {
 public:
  // Read during construction only: the constructor takes its own copy, so changing an Options
  // afterwards does not alter a rig already built.
  struct Options {
    content::TunnelConfig config = smallConfig(10, 12, 12, 5.0f, 5.0f, 4, 0);
    float clipSeconds = 30.0f;  // length of the configured (default) track; 0 for no clip
    uint64_t seed = 1;          // of the shared random source (the segments' twists)
    std::string launchTrack;    // this launch's --track location, if any
    // Runs on the engine's preferences before the scene is built, so a stored best such as
    // "Level2" = 30 is there when the run starts. Left empty, it is skipped.
    std::function<void(engine::PrefStore&)> prefs;
    // The run's tube grows from its song (as a level's with TrackSeed), so it has a song record.
    bool seedFromTrack = false;
  };

  // The end of the run's panels, labels and effects, as the level scene wires them.
  struct RunEndUi {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* gameOver = nullptr;
    engine::GameObject* canvasAd = nullptr;
    engine::GameObject* continueButtonAd = nullptr;
    engine::GameObject* noMore = nullptr;
    engine::GameObject* goButton = nullptr;
    engine::Text* adPopUpText = nullptr;
    engine::Text* contador = nullptr;
    engine::Text* statsFinal = nullptr;
    engine::Text* cubos = nullptr;
    engine::Text* score = nullptr;
    engine::Text* bestScore = nullptr;
    RunNotice* trackNotice = nullptr;  // on the HUD, with its panel and label
    engine::GameObject* trackNoticePanel = nullptr;
    engine::Text* trackNoticeText = nullptr;
    engine::Animator* black = nullptr;
    engine::Animator* vehicleAnimator = nullptr;
    engine::ParticleSystem* explosion = nullptr;
    engine::ParticleSystem* explosionFire = nullptr;
    engine::ParticleSystem* burst = nullptr;
    engine::ParticleSystem* trail = nullptr;  // one of the model's particle systems
  };

  PlayerRig() : PlayerRig(Options()) {}
  explicit PlayerRig(Options options) : h_(options.seed), options_(std::move(options)) {
    // Installed before the track's source and clip are created further down.
    engine::HeadlessAudioBackend::install(h_.engine());
    if (options_.prefs) {
      options_.prefs(h_.engine().prefs());
    }
    h_.engine().launch().track = options_.launchTrack;
    auto& s = h_.scene();
    s.beginBuild();
    if (options_.seedFromTrack) {
      // The same "Level2" as the level number given to Player below, and the identity under which
      // the tests look up the song's record.
      s.createObject("TrackSeed").addComponent<TrackSeed>().builtInTrack = "Level2";
    }
    objects_ = content::buildTunnel(
        s, options_.config, segmentTemplate(options_.config.shape),
        [](const std::string& name) { return content::placeholderItemTemplate(name); });
    auto& vehicle = s.createObject("vehicle");
    s.createObject("rotater", &vehicle.transform());
    aso_ = &s.createObject("track").addComponent<engine::AudioSource>();
    // A length of zero or less leaves the source without a clip. Otherwise the clip is constant
    // 0.1 samples, 44100 a second in each of 2 channels: the default 30 s makes 44100 * 2 * 30 =
    // 2,646,000 floats.
    if (options_.clipSeconds > 0.0f) {
      aso_->setClip(engine::AudioClip::fromPcm(
          "default", 2, 44100,
          std::vector<float>(static_cast<size_t>(44100 * 2 * options_.clipSeconds), 0.1f)));
    }
    aso_->playOnAwake = true;
    auto& hud = s.createObject("hud");
    distance_ = &s.createObject("distance", &hud.transform()).addComponent<engine::Text>();
    banner_ = &s.createObject("banner", &hud.transform()).addComponent<engine::Text>();
    avatar_ = &vehicle.addComponent<Avatar>();
    avatar_->DistanceTravel = distance_;
    player_ = &vehicle.addComponent<Player>();
    // Made after the run controller: the update order, not the creation order, must put the
    // follower's measurement first.
    auto& follower = s.createObject("AudioAnalizer");
    ov_ = &follower.addComponent<OutputVolume>();
    ov_->outputType = OutputVolume::OutputType::ObjectPosition;
    // Switched off so that the silent test setup does not decide the speed; setLoudness writes the
    // level instead.
    ov_->isEnabled = false;  // the level is set by hand
    ov_->attackDamp = 1.0f;
    ov_->decayDamp = 1.0f;
    player_->pipeSystem = objects_.pipeSystem;
    player_->aso = aso_;
    player_->OutputVolume = ov_;
    player_->avatar = avatar_;
    player_->Banner = banner_;
    // Goes with the "Level2" preference that the run-end tests fill in and read back as the best
    // distance.
    player_->Actuallevel = 2;
    // Has to come after player_ and avatar_ are set, since it writes the panels into both, and
    // before endBuild so that the wiring is complete when the build closes.
    buildRunEndUi(s, vehicle);
    s.endBuild();
  }

  testing_support::HeadlessGame& h() { return h_; }
  Player& player() { return *player_; }
  OutputVolume& follower() { return *ov_; }
  engine::AudioSource& track() { return *aso_; }
  engine::Text& distanceLabel() { return *distance_; }
  engine::Text& banner() { return *banner_; }
  PipeSystem& chain() { return *objects_.pipeSystem; }
  Avatar& avatar() { return *avatar_; }
  // The struct is read-only but what it points to is not: a test can still set an animator's bool
  // through it.
  const RunEndUi& ui() const { return ui_; }
  engine::Input& input() { return h_.engine().input(); }

  // The level the follower publishes in the next frame (its damping is 1), which that same
  // frame's speed follows.
  void setLoudness(float level) { ov_->newValue = level; }
  // One step of 1/60 s by default, so 60 calls make a second and the 3-2-1 countdown takes about
  // 180. A larger dt imitates a slow machine: 0.1 is ten frames a second.
  void frame(float dt = 1.0f / 60.0f) { h_.frames(1, dt); }
  // Replaces the whole list of touches with a single one, and release() with none; several fingers
  // at once have to be set through input().
  void touch(float x, float y) { input().setTouches({engine::Touch{0, {x, y}, {}, {}}}); }
  void release() { input().setTouches({}); }

 private:
  engine::GameObject& child(engine::Scene& s, engine::GameObject& parent, const char* name) {
    return s.createObject(name, &parent.transform());
  }
  // Creates the end-of-run objects under one root, then hands them to Player and Avatar. Contador
  // hangs from the root and not from canvas, because canvas is switched off when a run crashes or
  // pauses.
  void buildRunEndUi(engine::Scene& s, engine::GameObject& vehicle) {
    auto& root = s.createObject("runUi");
    ui_.canvas = &child(s, root, "canvas");
    ui_.gameOver = &child(s, root, "gameOver");
    ui_.canvasAd = &child(s, root, "canvasAd");
    ui_.continueButtonAd = &child(s, *ui_.canvasAd, "ContinueButtonAd");
    ui_.noMore = &child(s, *ui_.canvasAd, "NoMore");
    ui_.goButton = &child(s, *ui_.canvasAd, "goButton");
    ui_.adPopUpText = &child(s, *ui_.canvasAd, "AdPopUpText").addComponent<engine::Text>();
    ui_.contador = &child(s, root, "Contador").addComponent<engine::Text>();
    ui_.statsFinal = &child(s, *ui_.gameOver, "StatsFinal").addComponent<engine::Text>();
    ui_.score = &child(s, *ui_.gameOver, "Score").addComponent<engine::Text>();
    ui_.bestScore = &child(s, *ui_.gameOver, "BestScore").addComponent<engine::Text>();
    ui_.cubos = &child(s, *ui_.canvas, "Cubos").addComponent<engine::Text>();
    // The notice component sits on canvas while its panel is a child that starts inactive, so
    // hiding the panel does not switch off the component that controls it.
    ui_.trackNotice = &ui_.canvas->addComponent<RunNotice>();
    ui_.trackNoticePanel = &child(s, *ui_.canvas, "TrackNotice");
    ui_.trackNoticePanel->setActive(false);
    ui_.trackNoticeText =
        &child(s, *ui_.trackNoticePanel, "TrackNoticeText").addComponent<engine::Text>();
    ui_.trackNotice->panel = ui_.trackNoticePanel;
    ui_.trackNotice->label = ui_.trackNoticeText;
    ui_.black = &child(s, root, "black").addComponent<engine::Animator>();
    ui_.black->addBool("active");
    ui_.vehicleAnimator = &vehicle.addComponent<engine::Animator>();
    // The parameters are declared here because the tests read "Die" back after a crash, and clear
    // it to see a repeated crash set it again.
    for (const char* b : {"left", "right", "Die"}) {
      ui_.vehicleAnimator->addBool(b);
    }
    auto particles = [&](engine::GameObject& parent, const char* name) {
      auto& p = child(s, parent, name).addComponent<engine::ParticleSystem>();
      // With no automatic start, a system found playing in a test was started by the run itself.
      p.playOnAwake = false;
      return &p;
    };
    ui_.explosion = particles(vehicle, "explosion");
    ui_.explosionFire = particles(vehicle, "explosionFire");
    ui_.burst = particles(vehicle, "burst");
    ui_.trail = particles(vehicle, "trail");
    player_->canvas = ui_.canvas;
    player_->gameOver = ui_.gameOver;
    player_->canvasAd = ui_.canvasAd;
    player_->ContinueButtonAd = ui_.continueButtonAd;
    player_->NoMore = ui_.noMore;
    player_->goButton = ui_.goButton;
    player_->AdPopUpText = ui_.adPopUpText;
    player_->Contador = ui_.contador;
    player_->StatsFinal = ui_.statsFinal;
    player_->black = ui_.black;
    player_->trackNotice = ui_.trackNotice;
    player_->m_Animator = ui_.vehicleAnimator;
    // One system in each list is enough to tell the crashes apart: the tests expect
    // playerDieStart(0) to play explosion and playerDieStart(1) to play explosionFire.
    player_->explosion = {ui_.explosion};
    player_->explosionFire = {ui_.explosionFire};
    // Stands for the model's own effects, whose emission the tests expect to stop at a crash and
    // return once the run goes on.
    player_->childrenParticleSytems = {ui_.trail};
    avatar_->Cubos = ui_.cubos;
    avatar_->Score = ui_.score;
    avatar_->BestScore = ui_.bestScore;
    avatar_->ParticleDestruction = ui_.burst;
  }

  RunEndUi ui_;
  // Members are initialised in the order declared here, so h_ takes the seed from the
  // constructor's parameter before that parameter is moved into options_.
  testing_support::HeadlessGame h_;
  Options options_;
  content::TunnelObjects objects_;
  Player* player_ = nullptr;
  OutputVolume* ov_ = nullptr;
  engine::AudioSource* aso_ = nullptr;
  Avatar* avatar_ = nullptr;
  engine::Text* distance_ = nullptr;
  engine::Text* banner_ = nullptr;
};

}  // namespace tunnel_testing
