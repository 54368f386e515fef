/*
 * Records the current run and replays a stored one beside it. begin prepares the key, the file and
 * the stored track once; follow then advances a single clock that serves both for recording and
 * for looking up the stored track, so the two runs are compared at equal times. place turns the
 * stored sample into a gap and a pose, and runSaved offers the recording to the file. Without a
 * key nothing is recorded or drawn.
 */
#include "tunnel/run_ghost.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/track_seed.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/language.h"
#include "engine/log.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "progression/ins_vehicle.h"
#include "progression/pref_keys.h"
#include "tunnel/ghost_placement.h"
#include "tunnel/player.h"
#include "tunnel/run_texts.h"
#include "tunnel/tunnel_names.h"

std::optional<uint64_t> RunGhost::songIdentity(engine::Scene& scene) {
  if (scene.findObjectOfType<TrackSeed>() == nullptr) {
    return std::nullopt;
  }
  return TrackSeed::songIdentity(scene);
}

// The plus sign is added by hand and the minus comes from to_string: 12 ends in " +12 m", -3 in "
// -3 m" and 0 in " 0 m".
std::string RunGhost::gapText(bool spanish, int metres) {
  return std::string(RunTexts::kGhost.in(spanish)) + (metres > 0 ? " +" : " ") +
         std::to_string(metres) + " m";
}

void RunGhost::start() { begin(); }

void RunGhost::begin() {
  if (begun_) {
    return;
  }
  // Set before the early returns below, so a run without a song or a player is not looked up again
  // on each follow.
  begun_ = true;
  if (gapPanel != nullptr) {
    gapPanel->setActive(false);
  }
  if (ghost != nullptr) {
    ghost->setActive(false);
  }
  const std::optional<uint64_t> song = songIdentity(scene());
  if (player == nullptr || !song) {
    return;
  }
  key_ = GhostKey{*song, player->Actuallevel, PrefKeys::read(scene().prefs(), PrefKeys::kD) == 1};
  std::string dataDir;
  bool writable = false;
  if (auto* system = scene().engine().services().get<engine::SystemServices>()) {
    dataDir = system->paths().dataDir;
    writable = !system->paths().readOnly;
  }
  file_.emplace(dataDir, *key_, writable, &scene().log());
  const GhostRun* stored = file_->best();
  // The key and the file are already set at this point, so with ghosts switched off the run is
  // still recorded and can still be kept.
  if (stored == nullptr || !PrefKeys::readFlag(scene().prefs(), PrefKeys::kGhosts)) {
    return;
  }
  best_ = stored->track;
  // place uses ghost without a null test and relies on drawing_ being true only when there is one.
  drawing_ = ghost != nullptr && !best_.empty();
  if (drawing_) {
    buildCopy();
    scene().log().info("ghost: racing the best run of " + std::to_string(stored->distance) +
                       " on this song");
  }
}

void RunGhost::buildCopy() {
  if (vehicle == nullptr || vehicle->Vehicles.empty() || holder == nullptr) {
    return;
  }
  const engine::Template& model = vehicle->Vehicles[static_cast<size_t>(vehicle->placedIndex())];
  if (!model) {
    return;
  }
  engine::GameObject& copy = scene().instantiate(model, holder);
  copy.setName("GhostModel");
  for (engine::MeshRenderer* r : copy.getComponentsInChildren<engine::MeshRenderer>()) {
    r->opacity = kOpacity;
    for (auto& m : r->materials()) {
      const glm::vec4 base = m->color("_Color");
      // The brightness of the base colour survives under the single tint: white gives 0.35 + 0.65
      // = 1.0 of the tint, mid grey 0.675 and black 0.35, so dark parts stay visible.
      const float light = (base.r + base.g + base.b) / 3.0f;
      m->setColor("_Color", glm::vec4(kTint * (0.35f + 0.65f * light), 1.0f));
      m->setColor("_EmissionColor", glm::vec4(kTint * 0.45f, 1.0f));
      for (const char* glow : {"_MKGlowColor", "_MKGlowTexColor"}) {
        // Materials without these glow colours are left without them.
        if (m->hasColor(glow)) {
          m->setColor(glow, glm::vec4(kTint * 0.5f, 1.0f));
        }
      }
    }
  }
  // A ghost leaves no trail, and the run's look-ups by name find the player's own parts.
  for (engine::ParticleSystem* p : copy.getComponentsInChildren<engine::ParticleSystem>()) {
    p->stop(true);
    p->setEnabled(false);
  }
  // Only the copy's direct children are renamed.
  for (engine::Transform* t : copy.transform().children()) {
    if (t->gameObject().name() == TunnelNames::kUfoBody) {
      t->gameObject().setName("GhostBody");
    }
  }
}

float RunGhost::vehicleAngle() const {
  if (player == nullptr || player->rotater == nullptr) {
    return 0.0f;
  }
  // For a turn a about x, q.x is sin(a/2) and q.w is cos(a/2), so doubling the atan2 gives a: at
  // 90 degrees both are 0.707, atan2 gives 45 and the result is 90. A quaternion and its negative
  // are the same orientation but give angles a full turn apart.
  const glm::quat q = player->rotater->localRotation();
  return glm::degrees(2.0f * std::atan2(q.x, q.w));
}

void RunGhost::follow(float dt) {
  begin();
  if (player == nullptr || !key_) {
    return;
  }
  // The track gets a sample at time zero, before the clock first moves.
  if (recording_.empty()) {
    recording_.record(0.0f, 0.0f, vehicleAngle());
  }
  // One NaN added to the clock would spoil each later sample, so such a step leaves the time where
  // it was.
  if (std::isfinite(dt) && dt > 0.0f) {
    clock_ += dt;
  }
  recording_.record(clock_, Player::distanceTraveled, vehicleAngle());
  if (drawing_) {
    if (const std::optional<GhostTrack::Sample> sample = best_.at(clock_)) {
      place(*sample);
    }
  }
}

void RunGhost::place(const GhostTrack::Sample& sample) {
  gap_ = sample.distance - Player::distanceTraveled;
  std::optional<RigidPose> pose;
  if (player->pipeSystem != nullptr && player->rotater != nullptr && std::isfinite(gap_)) {
    // The rotater's pose next to the vehicle, turned to the ghost's angle, carried along the
    // tube by the gap's path (twice the distance: the distance is half the path).
    engine::Transform* parent = player->rotater->parent();
    // A rotater without a parent gets the identity here, as its local pose is then its world pose.
    const RigidPose base = parent != nullptr ? RigidPose::worldOf(*parent) : RigidPose{};
    const RigidPose atVehicle =
        base * RigidPose{player->rotater->localPosition(),
                         engine::angleAxis(sample.angle, {1.0f, 0.0f, 0.0f})};
    pose = poseAlongTube(*player->pipeSystem, player->systemRotation, 2.0f * gap_, atVehicle);
  }
  // The pose is written before the ghost is switched on, so it does not appear at its former place
  // first. Without a pose it is hidden, while the gap text below still updates.
  if (pose) {
    ghost->transform().setPosition(pose->position);
    ghost->transform().setRotation(pose->rotation);
  }
  if (ghost->activeSelf() != pose.has_value()) {
    ghost->setActive(pose.has_value());
    if (pose && !seen_) {
      seen_ = true;
      scene().log().info(
          "ghost: in sight at " +
          std::to_string(static_cast<int>(std::lround(std::clamp(gap_, -1e6f, 1e6f)))) + " m, " +
          std::to_string(static_cast<int>(sample.angle)) + " degrees about the tube");
    }
  }
  // Clamping before rounding keeps the value within an int, and a gap that is not finite counts as
  // 0.
  const int metres =
      std::isfinite(gap_) ? static_cast<int>(std::lround(std::clamp(gap_, -1e6f, 1e6f))) : 0;
  // shownGap_ starts at INT32_MIN, which the clamp cannot produce, so the first call writes the
  // text and opens the panel; later ones write only when the whole metre changes.
  if (GhostGap != nullptr && metres != shownGap_) {
    shownGap_ = metres;
    GhostGap->text = gapText(engine::isSpanish(player->language), metres);
    if (gapPanel != nullptr && !gapPanel->activeSelf()) {
      gapPanel->setActive(true);
    }
  }
}

void RunGhost::runSaved(int distance) {
  if (!file_ || !key_) {
    return;
  }
  // recording_ is not cleared, so a run that is revived after a save goes on with the same track
  // and can be offered again.
  GhostRun run{*key_, distance, recording_};
  if (file_->keepIfBest(run)) {
    scene().log().info("ghost: this run of " + std::to_string(distance) +
                       " is the new ghost of its song (" + GhostFile::fileName(*key_) + ")");
  }
}
