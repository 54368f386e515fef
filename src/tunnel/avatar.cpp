#include "tunnel/avatar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "effects/acid_trip.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/physics/collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene.h"
#include "engine/system_services.h"
#include "engine/transform.h"
#include "engine/ui/text.h"
#include "progression/pref_keys.h"
#include "tunnel/pipe_item.h"
#include "tunnel/player.h"
#include "tunnel/run_texts.h"
#include "tunnel/tunnel_names.h"

namespace {

constexpr float kTripSeconds = 10.0f;
constexpr float kCrashSeconds = 1.0f;
constexpr float kTripSpeed = 15.0f;
constexpr float kSpeedAfterTrip = 10.0f;
// Five blinks a second; with reduced flashing the vehicle changes at most three times a second.
constexpr float kBlinkPeriod = 0.2f;
constexpr float kGentleBlinkPeriod = 0.75f;

// The whole item a touched part belongs to: the nearest object up the tree that is placed on
// the tube (a spike's base, a flame's core and a gem's halo go with the tagged part). An object
// that is not part of a placed item goes alone.
engine::GameObject& wholeItem(engine::GameObject& part) {
  for (engine::Transform* t = &part.transform(); t != nullptr; t = t->parent()) {
    if (t->gameObject().getComponent<PipeItem>() != nullptr) {
      return t->gameObject();
    }
  }
  return part;
}

}  // namespace

void Avatar::awake() {
  scene().engine().time().targetFrameRate = 60;
  engine::Transform* root = &transform();
  while (root->parent() != nullptr) {
    root = root->parent();
  }
  if (Player* p = root->gameObject().getComponent<Player>()) {
    player = p;
  }
  const engine::PrefStore& prefs = scene().prefs();
  if (prefs.hasKey(PrefKeys::kD.name)) {
    dif = PrefKeys::read(prefs, PrefKeys::kD);
  }
}

void Avatar::start() { showPoints(); }

void Avatar::showPoints() {
  if (Cubos != nullptr) {
    Cubos->text = std::to_string(points);
  }
}

void Avatar::burstFrom(engine::GameObject& part) {
  glm::vec4 color(1.0f);
  if (auto* renderer = part.getComponent<engine::MeshRenderer>()) {
    if (auto material = renderer->sharedMaterial()) {
      color = material->color("_Color");
    }
  }
  scene().destroy(wholeItem(part));
  if (ParticleDestruction == nullptr) {
    return;
  }
  if (!ParticleDestruction->material) {
    ParticleDestruction->material = std::make_shared<engine::Material>("particle");
  }
  // Every user of the burst's material takes the new tint.
  ParticleDestruction->material->setColor("_EmissionColor", color * 3.0f);
  ParticleDestruction->play();
}

void Avatar::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& item = other.gameObject();
  const std::string tag = item.tag();
  const bool finished = player == nullptr || player->finish;
  if (inGrace() && (tag == TunnelNames::kBadTag || tag == TunnelNames::kFireTag ||
                    tag == TunnelNames::kRayTag)) {
    scene().log().info("vehicle: passed through a hazard during the revive grace");
    return;
  }
  // What was touched goes, also after the track is done; a ray stays.
  if (tag == TunnelNames::kCubeTag || tag == TunnelNames::kCrazyTag ||
      tag == TunnelNames::kBadTag) {
    burstFrom(item);
  } else if (tag == TunnelNames::kFireTag) {
    scene().destroy(wholeItem(item));
  }
  if (finished) {
    return;
  }
  if (tag == TunnelNames::kCubeTag) {
    points += 1;
    showPoints();
    detColisionGood = true;
  } else if (tag == TunnelNames::kCrazyTag) {
    startTrip();
  } else if (tag == TunnelNames::kBadTag) {
    hit(0);
    detColision = true;
    scene().log().info("vehicle: hit by a spiky block");
  } else if (tag == TunnelNames::kFireTag) {
    hit(1);
    detColision = true;
    scene().log().info("vehicle: hit by a flame");
  } else if (tag == TunnelNames::kRayTag) {
    hit(0);
    detColisionRay = true;
    scene().log().info("vehicle: hit by a ray");
  }
}

void Avatar::startTrip() {
  player->ActiveSpeed(true, kTripSpeed);
  if (tripEnabled) {
    return;
  }
  tripEnabled = true;
  if (act != nullptr) {
    act->setEnabled(true);
  }
  invoke(&Avatar::deactivateTrip, kTripSeconds);
}

void Avatar::showDistance(int distance) {
  if (DistanceTravel != nullptr) {
    DistanceTravel->text = std::to_string(distance);
  }
}

// Needs a non-null player, which the caller's finished check ensures. The kind is 1 for flames and
// 0 for spiky blocks and rays, and is passed on to the player.
void Avatar::hit(int kind) {
  if (dif == 1) {
    // A further hit does not restart a running countdown: hits at 0 s and 0.6 s still lead to Die
    // about 1 s after the first.
    if (deathCountdown < 0.0f) {
      deathCountdown = kCrashSeconds;
    }
    player->playerDieStart(kind);
  } else {
    player->fadeInOutInf(kind);
  }
  // Each hit costs one point and stops at zero: 3 becomes 2, 0 stays 0.
  points = std::max(points - 1, 0);
  showPoints();
  if (auto* system = scene().engine().services().get<engine::SystemServices>()) {
    system->vibrate();
  }
}

void Avatar::deactivateTrip() {
  tripEnabled = false;
  if (act != nullptr) {
    act->setEnabled(false);
  }
  if (player != nullptr) {
    player->ActiveSpeed(false, kSpeedAfterTrip);
  }
}

void Avatar::beginGrace() {
  if (!(reviveGraceSeconds > 0.0f)) {
    return;
  }
  graceLeft_ = reviveGraceSeconds;
  const bool gentle = PrefKeys::read(scene().prefs(), PrefKeys::kReduceFlashing) == 1;
  blinkPeriod_ = gentle ? kGentleBlinkPeriod : kBlinkPeriod;
  char line[80];
  std::snprintf(line, sizeof line, "vehicle: revived; hazards pass through for %.1f s",
                reviveGraceSeconds);
  scene().log().info(line);
}

void Avatar::updateGrace() {
  if (!inGrace()) {
    return;
  }
  if (player != nullptr && player->dieFinal) {
    showModel(true);  // seen whole under the pause panel; the blink goes on after the revive
    return;
  }
  const float dt = scene().time().deltaTime;
  graceLeft_ -= dt;
  if (!inGrace()) {
    graceLeft_ = 0.0f;
    showModel(true);
    return;
  }
  // Hidden for the first half of each cycle, so the blink shows at once. The cycle is read at
  // the middle of the frame's step: at ten frames a second a step is exactly half a cycle, and
  // read at its end every frame would land on the same side of the cycle's edge.
  const float elapsed = reviveGraceSeconds - graceLeft_ - 0.5f * dt;
  showModel(std::fmod(elapsed, blinkPeriod_) >= blinkPeriod_ * 0.5f);
}

void Avatar::showModel(bool shown) {
  if (player == nullptr || player->model == nullptr) {
    return;
  }
  for (auto* renderer : player->model->getComponentsInChildren<engine::MeshRenderer>()) {
    renderer->visible = shown;
  }
}

void Avatar::update() {
  updateGrace();
  if (deathCountdown < 0.0f || player == nullptr || player->dieFinal) {
    return;
  }
  deathCountdown -= scene().time().deltaTime;
  player->deshacelerar();
  if (deathCountdown <= 0.0f) {
    deathCountdown = -1.0f;
    UpdateText();
    player->Die();
  }
}

void Avatar::UpdateText() {
  const bool es = player != nullptr && engine::isSpanish(player->language);
  const int distance = player != nullptr ? player->getWholeDistance() : 0;
  const int best = player != nullptr ? player->max : 0;
  if (Score != nullptr) {
    Score->text = RunTexts::kDistance.in(es) + std::to_string(distance);
  }
  if (BestScore != nullptr) {
    BestScore->text = RunTexts::kBest.in(es) + std::to_string(best);
  }
  if (NewBest != nullptr) {
    NewBest->text = RunTexts::kNewBest.in(es);
    NewBest->gameObject().setActive(distance > best);
  }
}
