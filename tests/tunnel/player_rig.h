#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/output_volume.h"
#include "content/tunnel/item_templates.h"
#include "content/tunnel/tunnel_builder.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/headless_audio_backend.h"
#include "engine/ui/text.h"
#include "support/headless_engine.h"
#include "tunnel/avatar.h"
#include "tunnel/pipe.h"
#include "tunnel/pipe_system.h"
#include "tunnel/player.h"
#include "tunnel_rig.h"

namespace tunnel_testing {

// A run scene with the real run controller on placeholder items: vehicle (Player, rotater),
// world and chain, a follower whose level is set by hand, the track source and the HUD labels.
class PlayerRig {
 public:
  struct Options {
    content::TunnelConfig config = smallConfig(10, 12, 12, 5.0f, 5.0f, 4, 0);
    float clipSeconds = 30.0f;  // length of the configured (default) track
    std::function<void(engine::PrefStore&)> prefs;
  };

  PlayerRig() : PlayerRig(Options()) {}
  explicit PlayerRig(Options options) : options_(std::move(options)) {
    engine::HeadlessAudioBackend::install(h_.engine());
    if (options_.prefs) {
      options_.prefs(h_.engine().prefs());
    }
    auto& s = h_.scene();
    s.beginBuild();
    objects_ = content::buildTunnel(
        s, options_.config, segmentTemplate(options_.config.shape),
        [](const std::string& name) { return content::placeholderItemTemplate(name); });
    auto& vehicle = s.createObject("vehicle");
    s.createObject("rotater", &vehicle.transform());
    auto& follower = s.createObject("AudioAnalizer");
    ov_ = &follower.addComponent<OutputVolume>();
    ov_->outputType = OutputVolume::OutputType::ObjectPosition;
    ov_->isEnabled = false;  // the level is set by hand
    ov_->attackDamp = 1.0f;
    ov_->decayDamp = 1.0f;
    aso_ = &s.createObject("track").addComponent<engine::AudioSource>();
    aso_->setClip(engine::AudioClip::fromPcm(
        "default", 2, 44100,
        std::vector<float>(static_cast<size_t>(44100 * 2 * options_.clipSeconds), 0.1f)));
    aso_->playOnAwake = true;
    auto& hud = s.createObject("hud");
    distance_ = &s.createObject("distance", &hud.transform()).addComponent<engine::Text>();
    banner_ = &s.createObject("banner", &hud.transform()).addComponent<engine::Text>();
    avatar_ = &vehicle.addComponent<Avatar>();
    avatar_->DistanceTravel = distance_;
    player_ = &vehicle.addComponent<Player>();
    player_->pipeSystem = objects_.pipeSystem;
    player_->aso = aso_;
    player_->OutputVolume = ov_;
    player_->avatar = avatar_;
    player_->Banner = banner_;
    player_->Actuallevel = 2;
    s.endBuild();
  }

  testing_support::HeadlessEngine& h() { return h_; }
  Player& player() { return *player_; }
  OutputVolume& follower() { return *ov_; }
  engine::AudioSource& track() { return *aso_; }
  engine::Text& distanceLabel() { return *distance_; }
  engine::Text& banner() { return *banner_; }
  PipeSystem& chain() { return *objects_.pipeSystem; }
  engine::Input& input() { return h_.engine().input(); }

  // The loudness the speed follows from the next frame on.
  void setLoudness(float level) { ov_->newValue = level; }
  void frame(float dt = 1.0f / 60.0f) { h_.frames(1, dt); }
  void touch(float x, float y) { input().setTouches({engine::Touch{0, {x, y}, {}, {}}}); }
  void release() { input().setTouches({}); }

 private:
  testing_support::HeadlessEngine h_;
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
