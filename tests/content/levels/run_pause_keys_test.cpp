/*
 * Sends simulated Escape presses to the key handler beside a bare Player, without a level scene,
 * and checks the cycle of run, pause, countdown and run. The paused flag drops when the countdown
 * starts, while dieFinal is checked to be clear once it has ended.
 */
#include "content/levels/run_pause_keys.h"

#include <gtest/gtest.h>

#include "engine/input.h"
#include "engine/ui/text.h"
#include "support/headless_game.h"
#include "tunnel/player.h"

namespace {

// A run controller with its end panel's labels, and the key handler beside it.
struct PauseRig {
  testing_support::HeadlessGame h{1};
  Player* player = nullptr;
  engine::Text* banner = nullptr;
  engine::Text* contador = nullptr;

  PauseRig() {
    auto& s = h.scene();
    // All references are wired before the first frame runs.
    s.beginBuild();
    player = &s.createObject("vehicle").addComponent<Player>();
    banner = &s.createObject("Banner").addComponent<engine::Text>();
    contador = &s.createObject("Contador").addComponent<engine::Text>();
    player->Banner = banner;
    player->Contador = contador;
    player->gameOver = &s.createObject("GameOver");
    s.createObject("keys").addComponent<content::RunPauseKeys>().player = player;
    s.endBuild();
    h.frames(1);
    contador->setEnabled(false);  // hidden until a revive counts down
  }
  // One full key stroke over two frames. Without the release, the next call would find the key
  // still held instead of newly pressed.
  void escape() {
    engine::Input& in = h.engine().input();
    in.beginFrame();
    in.setKey(engine::Key::Escape, true);
    h.frames(1);
    in.beginFrame();
    in.setKey(engine::Key::Escape, false);
    h.frames(1);
  }
};

TEST(RunPauseKeys, EscapePausesARunningRunAndResumesItFromThePausePanel) {
  PauseRig rig;
  rig.escape();
  EXPECT_TRUE(rig.player->paused);
  EXPECT_TRUE(rig.player->dieFinal);
  EXPECT_EQ(rig.banner->text, "PAUSE");
  rig.escape();  // the pause panel's continue path: the 3-2-1 countdown
  EXPECT_FALSE(rig.player->paused);
  EXPECT_TRUE(rig.contador->enabled());
  rig.escape();  // during the countdown nothing happens
  EXPECT_FALSE(rig.player->paused);
  // At sixty frames a second this is about 3.3 s, just past the countdown.
  rig.h.frames(200);
  EXPECT_FALSE(rig.player->dieFinal);
  // Resuming shares the countdown label with a revive but must leave intentos at 0.
  EXPECT_EQ(rig.player->intentos, 0);
}

TEST(RunPauseKeys, EscapeDoesNothingWhileCrashingAtGameOverOrAfterCompletion) {
  struct Case {
    const char* name;
    void (*stop)(Player&);
  };
  const Case cases[] = {
      {"crashing", [](Player& p) { p.dieStart = true; }},
      {"game over", [](Player& p) { p.Die(); }},
      {"completed", [](Player& p) { p.LevelComplete(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PauseRig rig;
    c.stop(*rig.player);
    // Copied after the stop, which may set its own text; Escape must not replace it with PAUSE.
    const std::string banner = rig.banner->text;
    rig.escape();
    EXPECT_FALSE(rig.player->paused);
    EXPECT_EQ(rig.banner->text, banner);
  }
}

}  // namespace
