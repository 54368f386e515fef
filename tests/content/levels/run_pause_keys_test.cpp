#include "content/levels/run_pause_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ads/ads_rewarded.h"
#include "engine/ad_service.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene_manager.h"
#include "engine/ui/text.h"
#include "support/headless_game.h"
#include "tunnel/player.h"

namespace {

// Always ready; shows nothing, so a video stays on screen until the test ends it.
class SilentAds : public engine::AdService {
 public:
  void addListener(engine::AdListener* l) override { listener = l; }
  void removeListener(engine::AdListener*) override { listener = nullptr; }
  void initialize(const std::string&, bool) override {}
  bool isReady(const std::string&) const override { return true; }
  void show(const std::string&) override {}
  engine::AdListener* listener = nullptr;
};

// A run controller with its end panel, continue offer and labels, the continue offer's video
// and the key handler beside them; a stand-in main menu counts its loads.
struct PauseRig {
  testing_support::HeadlessGame h{1};
  Player* player = nullptr;
  AdsRewarded* ads = nullptr;
  SilentAds* service = nullptr;
  engine::Text* banner = nullptr;
  engine::Text* contador = nullptr;
  int menuLoads = 0;

  // beforeRun: what the window went through before the run's first frame.
  explicit PauseRig(const std::function<void(engine::Input&)>& beforeRun = {}) {
    auto owned = std::make_unique<SilentAds>();
    service = owned.get();
    h.engine().services().set<engine::AdService>(std::move(owned));
    h.engine().scenes().registerScene("MainMenu", [this](engine::Scene&) { ++menuLoads; });
    if (beforeRun) {
      beforeRun(h.engine().input());
      h.engine().input().beginFrame();  // a frame or more ago
    }
    auto& s = h.scene();
    s.beginBuild();
    player = &s.createObject("vehicle").addComponent<Player>();
    banner = &s.createObject("Banner").addComponent<engine::Text>();
    contador = &s.createObject("Contador").addComponent<engine::Text>();
    player->Banner = banner;
    player->Contador = contador;
    player->gameOver = &s.createObject("GameOver");
    player->canvasAd = &s.createObject("CanvasAd");
    player->AdPopUpText = &s.createObject("AdPopUpText").addComponent<engine::Text>();
    ads = &s.createObject("Ads").addComponent<AdsRewarded>();
    ads->player = player;
    player->requestAd = [a = ads] { a->ShowRewardBasedVideo(); };
    auto& keys = s.createObject("keys").addComponent<content::RunPauseKeys>();
    keys.player = player;
    keys.ads = ads;
    s.endBuild();
    h.frames(1);
    contador->setEnabled(false);  // hidden until a revive counts down
    player->gameOver->setActive(false);
    player->canvasAd->setActive(false);
  }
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
  rig.h.frames(200);
  EXPECT_FALSE(rig.player->dieFinal);
  EXPECT_EQ(rig.player->intentos, 0);
  EXPECT_EQ(rig.menuLoads, 0);
}

// The window losing the focus or being minimised reaches the run as a frame's focusLost: the
// run pauses, and only the panel resumes it (an Escape in a frame the window is left does not).
TEST(RunPauseKeys, LeavingTheWindowPausesTheRunAndOnlyThePanelResumesIt) {
  PauseRig rig;
  engine::Input& in = rig.h.engine().input();
  auto leave = [&](bool escape) {
    in.beginFrame();
    in.setFocusLost();
    in.setKey(engine::Key::Escape, escape);
    rig.h.frames(1);
    in.beginFrame();
    in.setKey(engine::Key::Escape, false);
    rig.h.frames(1);
  };
  leave(false);
  EXPECT_TRUE(rig.player->paused);
  EXPECT_TRUE(rig.player->dieFinal);
  EXPECT_EQ(rig.banner->text, "PAUSE");
  leave(true);  // leaving again, Escape held as the window went: still paused, no countdown
  rig.h.frames(300);
  EXPECT_TRUE(rig.player->paused);
  EXPECT_FALSE(rig.contador->enabled());
  rig.escape();  // the panel's continue path
  EXPECT_TRUE(rig.contador->enabled());
  rig.h.frames(200);
  EXPECT_FALSE(rig.player->dieFinal);
}

// The window left while the level loaded: the run starts paused, not unseen. Come back before
// it starts, or never left, it starts running.
TEST(RunPauseKeys, ARunThatStartsWhileTheWindowIsAwayStartsPaused) {
  const struct {
    const char* name;
    std::function<void(engine::Input&)> beforeRun;
    bool paused;
  } cases[] = {
      {"left", [](engine::Input& in) { in.setFocusLost(); }, true},
      {"left and back",
       [](engine::Input& in) {
         in.setFocusLost();
         in.setFocusBack();
       },
       false},
      {"never left", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PauseRig rig(c.beforeRun);
    EXPECT_EQ(rig.player->paused, c.paused);
    EXPECT_EQ(rig.banner->text, c.paused ? "PAUSE" : "");
    if (c.paused) {
      rig.escape();  // the panel resumes it; still being away does not pause it again
      rig.h.frames(200);
      EXPECT_FALSE(rig.player->dieFinal);
      EXPECT_FALSE(rig.player->paused);
    }
  }
}

TEST(RunPauseKeys, EscapeDoesNothingWhileCrashing) {
  PauseRig rig;
  rig.player->playerDieStart(0);
  rig.escape();
  EXPECT_FALSE(rig.player->paused);
  EXPECT_TRUE(rig.player->dieStart);
  EXPECT_EQ(rig.menuLoads, 0);
}

// The game-over and completion panels: Escape is their menu control (the run's scene goes).
TEST(RunPauseKeys, EscapeOnTheEndPanelLeavesForTheMainMenu) {
  const struct {
    const char* name;
    void (*stop)(Player&);
  } cases[] = {
      {"game over", [](Player& p) { p.Die(); }},
      {"completed", [](Player& p) { p.LevelComplete(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PauseRig rig;
    c.stop(*rig.player);
    rig.escape();
    EXPECT_EQ(rig.menuLoads, 1);
  }
}

// After a skipped video the offer has nothing left to offer: Escape closes it, as its X does,
// and a second Escape leaves. While the video plays, Escape changes nothing under it.
TEST(RunPauseKeys, EscapeClosesTheContinueOfferButNotUnderItsVideo) {
  PauseRig rig;
  Player& p = *rig.player;
  p.Die();
  p.continueGamePopUp();
  ASSERT_TRUE(p.canvasAd->activeSelf());
  p.showAd();
  ASSERT_TRUE(rig.ads->videoShowing());
  rig.escape();
  EXPECT_TRUE(p.canvasAd->activeSelf());
  EXPECT_EQ(rig.menuLoads, 0);
  rig.service->listener->onAdFinished("Rewarded_Android", engine::AdResult::Skipped);
  rig.h.frames(1);
  EXPECT_EQ(p.AdPopUpText->text,
            "You skipped the ad: you have to finish watching it to continue where you left off.");
  rig.escape();
  EXPECT_FALSE(p.canvasAd->activeSelf());
  EXPECT_TRUE(p.gameOver->activeSelf());
  EXPECT_EQ(rig.menuLoads, 0);
  rig.escape();
  EXPECT_EQ(rig.menuLoads, 1);
}

}  // namespace
