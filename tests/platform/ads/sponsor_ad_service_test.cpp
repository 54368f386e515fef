/*
 * Plays simulated sponsor videos in a headless engine and compares the notifications that
 * listeners receive. A test installs the service in a chosen mode, adds a Recorder, initializes,
 * asks for a video and then runs frames, since the outcome of a started video arrives as time
 * passes. The recorded words keep their order, so the sequence is checked too.
 */
#include "platform/ads/sponsor_ad_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/ui/ui_events.h"
#include "support/headless_engine.h"

namespace {

using Mode = platform::SponsorAdService::Mode;
using engine::AdResult;

// Writes every notification down as one word.
class Recorder : public engine::AdListener {
 public:
  void onAdReady(const std::string& p) override { seen.push_back("ready " + p); }
  void onAdError(const std::string& m) override { seen.push_back("error " + m); }
  void onAdStarted(const std::string& p) override { seen.push_back("started " + p); }
  void onAdFinished(const std::string& p, AdResult r) override {
    // Indexed by the numeric value of AdResult, so the order here has to follow the enum.
    static const char* names[] = {"failed", "skipped", "finished"};
    seen.push_back(std::string(names[static_cast<int>(r)]) + " " + p);
  }
  std::vector<std::string> seen;
};

class SponsorAds : public ::testing::Test {
 protected:
  platform::SponsorAdService& install(Mode mode) {
    auto& s = platform::SponsorAdService::install(h.engine(), mode, 3.0f);
    // The listener goes in before initialize, because in Error mode the first notification is
    // already sent there.
    s.addListener(&rec);
    s.initialize("1234567", false);
    return s;
  }
  // The video's screen lives in the persistent scene and is found by name; it exists only while a
  // video is running.
  bool screenShows() { return h.engine().persistentScene().find("SponsorAd") != nullptr; }
  testing_support::HeadlessEngine h;
  Recorder rec;
};

TEST_F(SponsorAds, AWatchedVideoShowsItsScreenForItsLengthThenFinishes) {
  auto& ads = install(Mode::Ready);
  ASSERT_TRUE(ads.isReady("Rewarded_Android"));
  ads.show("Rewarded_Android");
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"started Rewarded_Android"}));
  EXPECT_FALSE(ads.isReady("Rewarded_Android"));  // one video at a time
  h.frames(150, 1.0f / 60.0f);                    // 2.5 s of 3
  EXPECT_TRUE(screenShows());
  EXPECT_EQ(rec.seen.size(), 1u);
  // Together 190 frames, about 3.17 s, which passes the 3 s length.
  h.frames(40, 1.0f / 60.0f);
  EXPECT_EQ(rec.seen.back(), "finished Rewarded_Android");
  EXPECT_FALSE(screenShows());
  EXPECT_TRUE(ads.isReady("Rewarded_Android"));
}

TEST_F(SponsorAds, TheSkipControlEndsTheVideoAsSkipped) {
  auto& ads = install(Mode::Ready);
  ads.show("Rewarded_Android");
  // The screen gets frames of its own before the click, and the result is read one frame after it.
  h.frames(2);
  ASSERT_TRUE(engine::UiEvents(h.engine()).click("SponsorSkip"));
  h.frames(1);
  EXPECT_EQ(rec.seen.back(), "skipped Rewarded_Android");
  EXPECT_FALSE(screenShows());
}

TEST_F(SponsorAds, ModesGiveEveryOutcome) {
  struct Case {
    Mode mode;
    bool ready;
    std::vector<std::string> afterShow;  // everything seen two seconds after show
  };
  const std::string err = std::string("error ") + platform::SponsorAdService::kErrorMessage;
  const Case cases[] = {
      {Mode::Unavailable, false, {"error No video is ready for P"}},
      {Mode::Skip, true, {"started P", "skipped P"}},
      {Mode::Fail, true, {"started P", "failed P"}},
      {Mode::Error, false, {err, err}},  // once at initialisation, once for the request
  };
  for (const Case& c : cases) {
    // A fresh engine per case keeps one mode's service and notifications out of the next.
    testing_support::HeadlessEngine local;
    Recorder r;
    auto& ads = platform::SponsorAdService::install(local.engine(), c.mode, 3.0f);
    ads.addListener(&r);
    ads.initialize("1", true);
    EXPECT_EQ(ads.isReady("P"), c.ready);
    ads.show("P");
    // Two seconds are less than the 3 s length, so Skip and Fail must end the video early.
    local.frames(120, 1.0f / 60.0f);
    EXPECT_EQ(r.seen, c.afterShow) << static_cast<int>(c.mode);
  }
}

TEST_F(SponsorAds, ARemovedListenerHearsNothingMore) {
  auto& ads = install(Mode::Ready);
  ads.removeListener(&rec);
  ads.show("P");
  // Runs past the full length, so a finishing notice would have shown up as well.
  h.frames(200, 1.0f / 60.0f);
  EXPECT_TRUE(rec.seen.empty());
}

TEST(SponsorAdModes, NamesParse) {
  EXPECT_EQ(platform::SponsorAdService::parseMode("skip"), Mode::Skip);
  EXPECT_EQ(platform::SponsorAdService::parseMode("error"), Mode::Error);
  EXPECT_FALSE(platform::SponsorAdService::parseMode("Ready").has_value());
  EXPECT_FALSE(platform::SponsorAdService::parseMode("").has_value());
}

}  // namespace
