#include "content/levels/tutorial_hints.h"

#include "content/levels/steering_hint_reveal.h"
#include "content/levels/steering_keys_hint.h"
#include "engine/game_object.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "tunnel/player.h"
#include "tunnel/tutorial.h"

namespace content {
namespace {

using engine::UiPlace;

constexpr glm::vec4 kHintBack{0.02f, 0.03f, 0.08f, 0.82f};
constexpr glm::vec2 kSteerSize{150.0f, 110.0f};
constexpr glm::vec2 kKeysSize{620.0f, 44.0f};

// A steering control: one step to that side, and its hint is done.
engine::Button& steeringControl(engine::UiBuilder& ui, engine::GameObject& parent, const char* name,
                                const char* arrow, bool right, Player& player, Tutorial& tutorial) {
  const UiPlace place = right ? UiPlace::at({1.0f, 0.0f}, {-40, 150}, kSteerSize)
                              : UiPlace::at({0.0f, 0.0f}, {40, 150}, kSteerSize);
  Player* p = &player;
  Tutorial* t = &tutorial;
  // The control is a child of the tutorial's object, so neither pointer outlives a click.
  engine::Button& b = ui.button(parent, name, arrow, place, [p, t, right] {
    p->steerOnce(right ? 1.0f : -1.0f);
    t->setOnClickTutorialMovement(right);
  });
  if (auto* caption =
          b.gameObject().transform().child(0)->gameObject().getComponent<engine::Text>()) {
    caption->fontSize = 60.0f;
  }
  return b;
}

}  // namespace

Tutorial& buildTutorial(engine::Scene& scene, engine::GameObject& hud, Player& player,
                        Avatar& avatar, PipeSystem* chain) {
  scene.beginBuild();
  engine::UiBuilder ui(scene);
  engine::GameObject& root = ui.node(hud, "Tutorial", UiPlace::fill());

  // Under the pause control and over the tube's upper wall; pointer input passes through.
  engine::Image& back =
      ui.panel(root, "TutPanel", UiPlace::at({0.5f, 1.0f}, {0, -100}, {1000, 118}), kHintBack);
  back.raycastTarget = false;
  engine::Text& text =
      ui.label(root, "TutText", "", UiPlace::at({0.5f, 1.0f}, {0, -106}, {970, 106}), 24.0f);

  text.shadow = true;  // items far up the tube pass behind the band

  engine::GameObject& steering = ui.node(root, "SteeringHints", UiPlace::fill());
  auto& tutorial = root.addComponent<Tutorial>();
  tutorial.player = &player;
  tutorial.avatar = &avatar;
  tutorial.ps = chain;
  tutorial.tutText = &text;
  tutorial.leftMovement = {
      &steeringControl(ui, steering, "SteerLeft", "◀", false, player, tutorial).gameObject()};
  tutorial.rightMovement = {
      &steeringControl(ui, steering, "SteerRight", "▶", true, player, tutorial).gameObject()};
  root.addComponent<SteeringHintReveal>().hints = &steering;

  // The keys (or the pad's controls) in a band above the track's progress bar, clear of the
  // vehicle.
  engine::Image& keysBack =
      ui.panel(root, "SteerKeysPanel", UiPlace::at({0.5f, 0.0f}, {0, 58}, kKeysSize), kHintBack);
  keysBack.raycastTarget = false;
  engine::Text& keys = ui.label(keysBack.gameObject(), "SteerKeysHint", "", UiPlace::fill(), 22.0f);
  keys.shadow = true;
  auto& keysHint = root.addComponent<SteeringKeysHint>();
  keysHint.panel = &keysBack.gameObject();
  keysHint.label = &keys;
  keysHint.player = &player;
  scene.endBuild();
  return tutorial;
}

}  // namespace content
