#include "content/levels/run_pause_keys.h"

#include "ads/ads_rewarded.h"
#include "engine/engine.h"
#include "engine/game_object.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_navigator.h"
#include "tunnel/player.h"

namespace content {
namespace {

bool shown(const engine::GameObject* o) { return o != nullptr && o->activeSelf(); }

}  // namespace

void RunPauseKeys::update() {
  if (player == nullptr) {
    return;
  }
  Player& p = *player;
  // Focus starts on continue, not on the menu control that reading order would pick first.
  const bool panel = shown(p.gameOver);
  if (panel && !panelShown_ && continueControl != nullptr) {
    engine::UiNavigator::of(scene().engine()).focus(scene().engine(), continueControl);
  }
  panelShown_ = panel;
  const engine::Input& input = scene().engine().input();
  // A run that starts while the player is away (the window left while the level loaded)
  // starts paused, as one left in play does.
  const bool firstFrame = !seenFirstFrame_;
  seenFirstFrame_ = true;
  if (input.focusLost() || (firstFrame && input.windowAway())) {
    p.windowLeft();
    return;  // a press in the same frame must not resume what leaving paused
  }
  if (!input.keyDown(engine::Key::Escape)) {
    return;
  }
  if (p.Contador != nullptr && p.Contador->enabled()) {
    return;  // 3-2-1: the run is on its way back
  }
  if (!p.dieStart && !p.dieFinal) {
    p.Pause();
  } else if (p.paused && p.dieFinal) {
    p.continueGamePopUp();
  } else if (shown(p.canvasAd)) {
    if (ads == nullptr || !ads->videoShowing()) {
      p.ExitContinueGamePopUp();
    }
  } else if (shown(p.gameOver)) {
    p.backToMenu();
  }
}

}  // namespace content
