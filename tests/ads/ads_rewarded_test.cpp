/*
 * Checks the rewarded-ad component against a fake ad service and a clock that the tests set by
 * hand. In the menu tests a request goes through ShowRewardBasedVideo, the test then plays the
 * service by calling the listener, and one more frame lets the component act on the outcome. The
 * results are read from the wallet, the message panel, the log and the stored wait. The last two
 * tests cover the same component inside a run, where a reward grants a continue, and the text form
 * of the stored times.
 */
#include "ads/ads_rewarded.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/animator/animator.h"
#include "engine/ui/text.h"
#include "menu/settings_main.h"
#include "menu/settings_manager.h"
#include "progression/quantity.h"
#include "progression/save_load.h"
#include "support/headless_engine.h"
#include "tunnel/player.h"

namespace {

using Clock = AdsRewarded::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// An ad service that shows nothing: it counts the videos asked for and is ready when told.
class FakeAds : public engine::AdService {
 public:
  void addListener(engine::AdListener* l) override { listener = l; }
  void removeListener(engine::AdListener* l) override {
    // Only the listener now registered is cleared, so a late removal by an older one cannot unhook
    // its successor.
    if (listener == l) listener = nullptr;
  }
  void initialize(const std::string& id, bool test) override {
    gameId = id;
    testMode = test;
  }
  // Ready for this one placement only: a request that asks about another name would never count as
  // shown.
  bool isReady(const std::string& p) const override { return ready && p == "Rewarded_Android"; }
  // Reports no outcome by itself; a video stays open until the test calls the listener.
  void show(const std::string&) override { ++shown; }
  engine::AdListener* listener = nullptr;
  std::string gameId;
  bool testMode = false;
  bool ready = true;
  int shown = 0;
};

// The menu's side: a wallet with its message panel, the menu controller's ad panel, the ad
// component with a clock the test moves.
class MenuAds : public ::testing::Test {
 protected:
  MenuAds() {
    auto owned = std::make_unique<FakeAds>();
    service = owned.get();
    // The service is handed over before the scene is built, so the ad component finds it when it
    // starts. The raw pointer stays usable because the engine now owns the object.
    h.engine().services().set<engine::AdService>(std::move(owned));
    SaveLoad::useStorage({dir.path().string(), &h.engine().log()});
    auto& s = h.scene();
    s.beginBuild();
    auto& menu = s.createObject("menu");
    qty = &menu.addComponent<Quantity>();
    qty->PanelText = &s.createObject("PanelText").addComponent<engine::Text>();
    qty->anim = &s.createObject("Panel").addComponent<engine::Animator>();
    qty->anim->addBool("Show");
    balance = &s.createObject("Balance").addComponent<engine::Text>();
    qty->Balances = {balance};
    sm = &menu.addComponent<SettingsMain>();
    sm->animVentanaAd = &s.createObject("AdPanel").addComponent<engine::Animator>();
    sm->animVentanaAd->addBool("Show");
    ads = &s.createObject("Ads").addComponent<AdsRewarded>();
    ads->gameId = "3712145";
    ads->qty = qty;
    ads->sm = sm;
    ads->utcNow = [this] { return clock; };
    s.endBuild();
    // The first frame starts the components; without it no listener is registered and the tests
    // would call through a null pointer.
    h.frames(1);
  }
  std::string panelText() const { return qty->PanelText->text; }
  // Grants a reward at the current clock time: the callback only records it, and the frame then
  // pays the cubes and starts the 60-second wait.
  void rewardNow() {
    service->listener->onAdFinished("Rewarded_Android", engine::AdResult::Finished);
    h.frames(1);
  }

  // Declared before the engine and so destroyed after it: the save folder outlasts whatever the
  // engine still does while shutting down.
  testing_support::TempDir dir;
  testing_support::HeadlessEngine h;
  FakeAds* service = nullptr;
  Quantity* qty = nullptr;
  SettingsMain* sm = nullptr;
  AdsRewarded* ads = nullptr;
  engine::Text* balance = nullptr;
  // A fixed start, so expected times are exact; it moves only when a test assigns it.
  Clock::time_point clock = Clock::time_point(seconds(1'700'000'000));
};

TEST_F(MenuAds, StartRegistersAndInitialisesTheService) {
  EXPECT_EQ(service->listener, ads);
  EXPECT_EQ(service->gameId, "3712145");
  EXPECT_FALSE(service->testMode);
}

TEST_F(MenuAds, NotificationsActOnlyInTheNextFrameStep) {
  SaveLoad::overallCubesQ = 100;
  SaveLoad::SaveFile();
  sm->animVentanaAd->setBool("Show", true);
  // The placement name differs from the one requested, yet the reward below is still paid: the
  // outcome decides, not the name.
  service->listener->onAdFinished("another placement", engine::AdResult::Finished);
  EXPECT_EQ(SaveLoad::overallCubesQ, 100);  // nothing yet
  EXPECT_TRUE(ads->reward);
  h.frames(1);
  EXPECT_FALSE(ads->reward);
  // 100 cubes plus the reward of 500; the balance label pads the sum to nine digits.
  EXPECT_EQ(SaveLoad::overallCubesQ, 600);
  EXPECT_EQ(balance->text, "000000600");
  EXPECT_EQ(panelText(), "You received +500 cubes!");
  EXPECT_FALSE(sm->animVentanaAd->getBool("Show"));
  EXPECT_EQ(h.engine().prefs().getInt("WaitingAd"), 1);
  EXPECT_EQ(h.engine().prefs().getString("TAds"), AdsRewarded::formatUtc(clock + seconds(60)));
  // The reward reached the file at once.
  SaveLoad::overallCubesQ = 0;
  SaveLoad::LoadFile();
  EXPECT_EQ(SaveLoad::overallCubesQ, 600);
}

TEST_F(MenuAds, TheWaitAfterARewardCountsSecondsThenMinutesPlusOne) {
  rewardNow();
  struct Case {
    milliseconds after;
    const char* english;
    const char* spanish;
  };
  // The wait ends 60 seconds after the reward and fractions are cut off: 20.5 seconds in, 39.5
  // remain and read as 39; at 58.5 the 1.5 left reads as 1, in the singular. From a full minute up
  // the text gives whole minutes plus one, hence 2 for the clock set back.
  const Case cases[] = {
      {milliseconds(20'500), "You must wait 39 seconds.", "Debes esperar 39 segundos."},
      {milliseconds(59'999), "You must wait 0 seconds.", "Debes esperar 0 segundos."},
      {milliseconds(58'500), "You must wait 1 second.", "Debes esperar 1 segundo."},
      {milliseconds(-30'000), "You must wait 2 minutes.",
       "Debes esperar 2 minutos."},  // clock set back
  };
  for (const Case& c : cases) {
    for (const char* language : {"English", "Spanish"}) {
      SettingsManager::language = language;
      const Clock::time_point rewardTime = clock;
      clock = rewardTime + c.after;
      ads->ShowRewardBasedVideo();
      // Back to the reward's time, so that the next case's offset counts from the same moment.
      clock = rewardTime;
      EXPECT_EQ(panelText(), std::string(language) == "Spanish" ? c.spanish : c.english);
      EXPECT_EQ(service->shown, 0);
    }
  }
  SettingsManager::language = "English";
  // One second past the wait: the request goes through and clears the waiting flag.
  clock += seconds(61);
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(service->shown, 1);
  EXPECT_EQ(h.engine().prefs().getInt("WaitingAd"), 0);
}

// The clock ran a year ahead when the reward was granted and was put right afterwards: the
// stored end of the wait is a year away. The wait lasts one wait from the first request, and
// then really ends (also for a menu started later, which reads the stored end).
TEST_F(MenuAds, ARewardGrantedWhileTheClockRanAheadWaitsOneWaitAtMost) {
  const Clock::time_point realTime = clock;
  clock = realTime + std::chrono::hours(24 * 365);
  // Stores an end of wait one year and 60 seconds after the real time.
  rewardNow();
  clock = realTime;
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(panelText(), "You must wait 2 minutes.");  // a whole minute left: minutes + 1
  // The request itself rewrites the stored end to 60 seconds from now.
  EXPECT_EQ(h.engine().prefs().getString("TAds"), AdsRewarded::formatUtc(realTime + seconds(60)));
  EXPECT_TRUE(h.logContains("more than one wait away"));
  // 30 of the 60 seconds are left, which shows that the second request did not start the wait
  // anew.
  clock = realTime + seconds(30);
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(panelText(), "You must wait 30 seconds.");
  ads->inT = Clock::time_point::min();  // what a new menu starts with
  clock = realTime + seconds(61);
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(service->shown, 1);
  EXPECT_EQ(h.engine().prefs().getInt("WaitingAd"), 0);
}

TEST_F(MenuAds, FirstUseHasNoWaitAndANotReadyAdSaysItIsLoading) {
  ASSERT_FALSE(h.engine().prefs().hasKey("WaitingAd"));
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(service->shown, 1);
  service->ready = false;
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(service->shown, 1);
  EXPECT_EQ(panelText(), "The ad is still loading, please try again later.");
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(h.engine().prefs().getInt("WaitingAd", -1), 0);
}

TEST_F(MenuAds, ASkippedOrFailedVideoGivesNoRewardAndErrorsShowTheServicesMessage) {
  SaveLoad::overallCubesQ = 7;
  service->listener->onAdFinished("Rewarded_Android", engine::AdResult::Skipped);
  h.frames(1);
  EXPECT_EQ(panelText(), "You must finish watching the ad to get your reward.");
  // A failed video is only logged, while a skipped one and a service error also write to the
  // panel.
  service->listener->onAdFinished("Rewarded_Android", engine::AdResult::Failed);
  h.frames(1);
  EXPECT_TRUE(h.logContains("The ad did not finish due to an error."));
  service->listener->onAdError("No fill for this placement");
  h.frames(1);
  EXPECT_EQ(panelText(), "No fill for this placement");
  EXPECT_EQ(SaveLoad::overallCubesQ, 7);
}

// Shown from the request until the video's outcome, whatever it is; a request that shows
// nothing (no video ready) is not a video on screen.
TEST_F(MenuAds, AVideoIsShowingFromItsRequestUntilItsOutcome) {
  const struct {
    const char* name;
    // Plain function pointers suffice because the lambdas below capture nothing.
    void (*outcome)(engine::AdListener&);
  } cases[] = {
      {"skipped", [](engine::AdListener& l) { l.onAdFinished("x", engine::AdResult::Skipped); }},
      {"failed", [](engine::AdListener& l) { l.onAdFinished("x", engine::AdResult::Failed); }},
      {"error", [](engine::AdListener& l) { l.onAdError("offline"); }},
      // Last: its reward starts the menu's one-minute wait.
      {"finished", [](engine::AdListener& l) { l.onAdFinished("x", engine::AdResult::Finished); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(ads->videoShowing());
    ads->ShowRewardBasedVideo();
    EXPECT_TRUE(ads->videoShowing());
    c.outcome(*service->listener);
    // The video counts as over as soon as the callback returns, before any frame; the frame after
    // it handles the message or reward.
    EXPECT_FALSE(ads->videoShowing());
    h.frames(1);
  }
  // Without this step the wait from the last case would turn the request down first, and the check
  // for a video that is not ready would not be reached.
  clock += std::chrono::minutes(2);  // past the wait
  service->ready = false;
  ads->ShowRewardBasedVideo();
  EXPECT_FALSE(ads->videoShowing());
}

TEST_F(MenuAds, AStoredWaitThatIsNotATimeMeansNoWait) {
  // The flag says a wait is on but its end cannot be read; the request must go through rather than
  // block the player for good.
  h.engine().prefs().setInt("WaitingAd", 1);
  h.engine().prefs().setString("TAds", "tomorrow");
  ads->ShowRewardBasedVideo();
  EXPECT_EQ(service->shown, 1);
  EXPECT_TRUE(h.logContains("not a time"));
}

TEST(RunAds, ARewardInARunGrantsTheContinueOnly) {
  testing_support::HeadlessEngine h;
  auto owned = std::make_unique<FakeAds>();
  FakeAds* service = owned.get();
  h.engine().services().set<engine::AdService>(std::move(owned));
  auto& s = h.scene();
  s.beginBuild();
  auto& vehicle = s.createObject("vehicle");
  Player& player = vehicle.addComponent<Player>();
  player.AdPopUpText = &s.createObject("AdPopUpText").addComponent<engine::Text>();
  player.goButton = &s.createObject("goButton");
  // Hidden at first, so finding it active later proves that the reward switched it on.
  player.goButton->setActive(false);
  auto& ads = s.createObject("Ads").addComponent<AdsRewarded>();
  // Here the component has a player and neither wallet panel nor menu controller, so the outcome
  // goes to the run.
  ads.player = &player;
  // Joins the two sides: showAd on the player calls this, which asks the ad component for the
  // video.
  player.requestAd = [&ads] { ads.ShowRewardBasedVideo(); };
  s.endBuild();
  h.frames(1);
  SaveLoad::overallCubesQ = 50;
  player.showAd();
  EXPECT_EQ(service->shown, 1);
  service->listener->onAdFinished("Rewarded_Android", engine::AdResult::Finished);
  h.frames(1);
  EXPECT_TRUE(player.adOption);
  EXPECT_TRUE(player.goButton->activeSelf());
  EXPECT_EQ(SaveLoad::overallCubesQ, 50);
  // No wait is stored either, so a continue earned in a run does not delay the next reward in the
  // menu.
  EXPECT_FALSE(h.engine().prefs().hasKey("TAds"));
  EXPECT_FALSE(h.engine().prefs().hasKey("WaitingAd"));
  service->listener->onAdError("offline");
  h.frames(1);
  // In a run the service's reason is set between a heading and a full stop, where the menu shows
  // it bare.
  EXPECT_EQ(player.AdPopUpText->text, "Failed to load ad: offline.");
}

TEST(AdTimes, TheStoredFormHasSevenFractionalDigitsAndReadsBack) {
  // 123456 microseconds and 700 nanoseconds make .1234567 seconds: the seventh digit stands for
  // 100 nanoseconds, so this time survives the round trip exactly.
  const Clock::time_point t = std::chrono::sys_days(std::chrono::year(2021) / 5 / 1) +
                              std::chrono::hours(12) + std::chrono::minutes(34) + seconds(56) +
                              std::chrono::microseconds(123456) + std::chrono::nanoseconds(700);
  EXPECT_EQ(AdsRewarded::formatUtc(t), "2021-05-01T12:34:56.1234567Z");
  EXPECT_EQ(AdsRewarded::parseUtc("2021-05-01T12:34:56.1234567Z"), t);
  // Among these are a missing fraction, month 13, a space in place of the T, a missing Z and 30
  // February: the shape must match and the date must exist.
  for (const char* bad :
       {"", "2021-05-01T12:34:56Z", "2021-13-01T12:34:56.1234567Z", "2021-05-01 12:34:56.1234567Z",
        "2021-05-01T12:34:56.1234567", "2021-02-30T12:34:56.1234567Z"}) {
    EXPECT_FALSE(AdsRewarded::parseUtc(bad).has_value()) << bad;
  }
}

}  // namespace
