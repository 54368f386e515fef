/*
 * Checks when the filter on the camera is on: while a run is paused or over, but not in play,
 * after a completed level or once a pause is resumed. A small scene built by hand replaces the
 * full level. The table gives a function that stops the player, two frames pass, and the filter's
 * enabled flag is compared with the expected one.
 */
#include "content/levels/stopped_run_grey.h"

#include <gtest/gtest.h>

#include "effects/bw_post.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "support/headless_game.h"
#include "tunnel/player.h"

namespace {

// A run controller with its end panel and a camera carrying the black-and-white filter.
struct GreyRig {
  testing_support::HeadlessGame h{1};
  Player* player = nullptr;
  BWpost* filter = nullptr;

  GreyRig() {
    auto& s = h.scene();
    s.beginBuild();
    player = &s.createObject("vehicle").addComponent<Player>();
    player->Banner = &s.createObject("Banner").addComponent<engine::Text>();
    player->Contador = &s.createObject("Contador").addComponent<engine::Text>();
    player->gameOver = &s.createObject("GameOver");
    player->gameOver->setActive(false);
    auto& camera = s.createObject("Camera");
    camera.addComponent<engine::Camera>();
    filter = &camera.addComponent<BWpost>();
    filter->intensity = content::StoppedRunGrey::kIntensity;
    // Starts off, so finding it on later proves that the stop switched it on.
    filter->setEnabled(false);
    auto& grey = s.createObject("Grey").addComponent<content::StoppedRunGrey>();
    grey.player = player;
    grey.filter = filter;
    s.endBuild();
    h.frames(1);
  }
};

TEST(StoppedRunGrey, GreyBehindAGameOverOrAPauseOnlyAndColouredAgainOnTheWayBack) {
  const struct {
    const char* name;
    void (*stop)(Player&);
    bool grey;
  } cases[] = {
      {"in play", [](Player&) {}, false},
      {"paused", [](Player& p) { p.Pause(); }, true},
      {"game over", [](Player& p) { p.Die(); }, true},
      {"completed", [](Player& p) { p.LevelComplete(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GreyRig rig;
    c.stop(*rig.player);
    rig.h.frames(2);
    EXPECT_EQ(rig.filter->enabled(), c.grey);
    // Holds in the coloured cases too: colour comes back by disabling the filter, not by lowering
    // its intensity.
    EXPECT_GT(rig.filter->intensity, 0.5f);
  }
  // A pause resumed through the countdown: the colours come back with the run.
  GreyRig rig;
  rig.player->Pause();
  rig.h.frames(2);
  // Without this, the last check could pass on a filter that had never come on.
  ASSERT_TRUE(rig.filter->enabled());
  rig.player->continueGamePopUp();
  rig.h.frames(2);
  EXPECT_FALSE(rig.filter->enabled());
}

}  // namespace
