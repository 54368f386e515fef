#include "content/levels/steering_keys_hint.h"

#include "content/levels/run_screen_texts.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/language.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "progression/pref_keys.h"
#include "tunnel/player.h"
#include "tunnel/run_notice.h"

namespace content {
namespace {

// The steering keys and the pad's stick both move "Horizontal" all the way over.
constexpr float kSteered = 0.5f;

}  // namespace

const char* SteeringKeysHint::textFor(bool gamepad, bool spanish) {
  if (gamepad) {
    return RunScreenTexts::kSteerGamepad.in(spanish);
  }
  return RunScreenTexts::kSteerKeys.in(spanish);
}

void SteeringKeysHint::update() {
  if (panel == nullptr || label == nullptr) {
    return;
  }
  const engine::Input& input = scene().input();
  const float h = input.axis("Horizontal");
  steeredLeft_ = steeredLeft_ || h <= -kSteered;
  steeredRight_ = steeredRight_ || h >= kSteered;
  if (steeredLeft_ && steeredRight_) {
    scene().destroy(*panel);  // learnt: the label goes with its panel
    panel = nullptr;
    label = nullptr;
    return;
  }
  const bool gamepad = input.gamepadConnected();
  // The message about the music sits in the same band while it is up; the hint waits for it.
  const bool noticeUp =
      player != nullptr && player->trackNotice != nullptr && player->trackNotice->showing();
  panel->setActive((gamepad || !input.touchScreen()) && !noticeUp);
  const char* text = textFor(gamepad, player != nullptr && engine::isSpanish(player->language));
  if (text != shown_) {
    label->text = text;
    shown_ = text;
  }
}

}  // namespace content
