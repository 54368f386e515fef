/*
 * Offers a rewarded video, pays cubes once it has been watched to the end, and keeps a one-minute
 * wait between rewards that is written to the preferences. The ad service's callbacks only record
 * what happened, in flags and an error text; update() later reads those flags, closes the panel,
 * tells the player and pays out. ShowRewardBasedVideo() is the way in: it checks the wait first
 * and only then asks the service for an ad. The end of the wait is stored as UTC text, which
 * formatUtc() writes and parseUtc() reads back.
 */
#include "ads/ads_rewarded.h"

#include <cstdio>
#include <ctime>

#include "ads/ad_texts.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/pref_store.h"
#include "engine/scene.h"
#include "menu/settings_main.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"
#include "progression/quantity.h"
#include "progression/save_load.h"
#include "tunnel/player.h"

namespace {

constexpr int kRewardCubes = 500;
constexpr auto kWaitAfterReward = std::chrono::minutes(1);
// Ticks of a tenth of a microsecond, the seven fractional digits of the stored time.
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;

}  // namespace

std::string AdsRewarded::formatUtc(Clock::time_point t) {
  using namespace std::chrono;
  // Rounding down, not towards zero, keeps the time of day from going negative for times before
  // 1970.
  const auto day = floor<days>(t);
  const year_month_day ymd(day);
  const hh_mm_ss<Ticks> time(floor<Ticks>(t - day));
  char out[40];
  std::snprintf(out, sizeof out, "%04d-%02u-%02uT%02d:%02d:%02lldZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<long long>(time.seconds().count()));
  // Seven digits of the second's fraction before the Z.
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%07lld",
                static_cast<long long>(time.subseconds().count()));
  std::string s(out);
  // The fraction goes in front of the final Z: with a quarter of a second, "05Z" becomes
  // "05.2500000Z".
  s.insert(s.size() - 1, fraction);
  return s;
}

std::optional<AdsRewarded::Clock::time_point> AdsRewarded::parseUtc(const std::string& text) {
  using namespace std::chrono;
  // Exactly YYYY-MM-DDTHH:MM:SS.fffffffZ.
  static constexpr const char* kShape = "dddd-dd-ddTdd:dd:dd.dddddddZ";
  // The length must match before the loop below, which indexes both strings with the same i.
  if (text.size() != std::char_traits<char>::length(kShape)) {
    return std::nullopt;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    // A 'd' in the shape stands for one digit; every other character must match exactly.
    if (kShape[i] == 'd' ? !digit : text[i] != kShape[i]) {
      return std::nullopt;
    }
  }
  // Needs no checks of its own: the shape test has proved that these positions hold digits, and
  // seven of them at most cannot overflow.
  auto number = [&](size_t at, size_t len) {
    long long v = 0;
    for (size_t i = at; i < at + len; ++i) {
      v = v * 10 + (text[i] - '0');
    }
    return v;
  };
  const year_month_day ymd{year(static_cast<int>(number(0, 4))),
                           month(static_cast<unsigned>(number(5, 2))),
                           day(static_cast<unsigned>(number(8, 2)))};
  const long long h = number(11, 2), m = number(14, 2), s = number(17, 2);
  // Second 60 is let through for leap seconds; the sum below carries it over, so 23:59:60 becomes
  // midnight of the next day.
  if (!ymd.ok() || h > 23 || m > 59 || s > 60) {
    return std::nullopt;
  }
  return sys_days(ymd) + hours(h) + minutes(m) + seconds(s) + Ticks(number(20, 7));
}

engine::AdService* AdsRewarded::service() const {
  return scene().engine().services().get<engine::AdService>();
}

void AdsRewarded::closePanel() {
  if (sm != nullptr) {
    sm->ExitAdPanel();
  }
}

void AdsRewarded::message(const std::string& text) {
  if (qty != nullptr) {
    qty->ShowMessage(text);
  }
}

void AdsRewarded::start() {
  engine::AdService* ads = service();
  if (ads == nullptr) {
    scene().log().warning("AdsRewarded: no ad service; rewarded videos are not available");
    return;
  }
  // Listening starts before initialize(), so an event raised during that call is not missed.
  ads->addListener(this);
  registeredWith_ = ads;
  ads->initialize(gameId, testMode);
}

void AdsRewarded::onDestroy() {
  // Unregisters from the service that start() registered with, without looking it up again; null
  // means start() found none.
  if (registeredWith_ != nullptr) {
    registeredWith_->removeListener(this);
    registeredWith_ = nullptr;
  }
}

std::string AdsRewarded::error() const {
  // The text is copied under the lock, so the caller's string cannot change when another error
  // arrives.
  std::lock_guard lock(errorMutex_);
  return error_;
}

void AdsRewarded::onAdReady(const std::string& /*placement*/) {}
void AdsRewarded::onAdStarted(const std::string& /*placement*/) {}

void AdsRewarded::onAdError(const std::string& message) {
  showing_ = false;
  {
    std::lock_guard lock(errorMutex_);
    // The text is stored before the flag is raised, as update() reads it once it sees the flag.
    error_ = message;
  }
  adFailedToLoad = true;
}

void AdsRewarded::onAdFinished(const std::string& /*placement*/, engine::AdResult result) {
  showing_ = false;
  switch (result) {
    case engine::AdResult::Failed:
      scene().log().warning("The ad did not finish due to an error.");
      adClosed = true;
      break;
    case engine::AdResult::Skipped:
      adClosed = true;
      break;
    case engine::AdResult::Finished:
      // Nothing is paid here; update() grants the cubes and starts the wait.
      reward = true;
      break;
  }
}

void AdsRewarded::ShowRewardBasedVideo() {
  closePanel();
  now = utcNow();
  engine::PrefStore& prefs = scene().prefs();
  if (qty != nullptr) {
    // Without a stored flag, the waiting value already held in memory stands.
    if (prefs.hasKey(PrefKeys::kWaitingAd.name)) {
      waiting = PrefKeys::readFlag(prefs, PrefKeys::kWaitingAd);
    }
    if (waiting) {
      const std::string stored = PrefKeys::read(prefs, PrefKeys::kTAds);
      if (auto end = parseUtc(stored)) {
        inT = *end;
      } else {
        // Not a time this game wrote: no wait rather than a wait that never ends.
        scene().log().warning("AdsRewarded: the stored end of the wait is not a time; no wait");
        // The earliest possible time passes both comparisons below as already over, so inT - now
        // is never computed with it.
        inT = Clock::time_point::min();
      }
    }
    // A wait never ends later than one wait from now: a reward granted while the clock ran
    // ahead would otherwise keep the next video away for as long as the clock was wrong. The
    // shortened end is stored, so that it really comes.
    if (const Clock::time_point longest = now + kWaitAfterReward; inT > longest) {
      if (waiting) {
        scene().log().warning("AdsRewarded: the stored end of the wait, " + formatUtc(inT) +
                              ", is more than one wait away; it ends at " + formatUtc(longest));
        prefs.setString(PrefKeys::kTAds.name, formatUtc(longest));
      }
      inT = longest;
    }
    if (inT > now) {
      const auto r = inT - now;
      // Both casts drop the remainder: with 59.9 s left, m is 0 and s is 59, so the message counts
      // in seconds.
      const auto m = std::chrono::duration_cast<std::chrono::minutes>(r).count();
      const std::string& language = SettingsManager::language;
      if (m != 0) {
        const std::string n = std::to_string(m + 1);
        message(AdTexts::kWaitFor.in(language) + n + AdTexts::kMinutes.in(language));
      } else {
        const auto s = std::chrono::duration_cast<std::chrono::seconds>(r).count();
        const std::string n = std::to_string(s);
        if (s == 1) {
          message(AdTexts::kOneSecond.in(language));
        } else {
          message(AdTexts::kWaitFor.in(language) + n + AdTexts::kSeconds.in(language));
        }
      }
      return;
    }
    // The wait is over, so the flag is cleared in memory and in the preferences; otherwise the
    // next call would read the old end again.
    waiting = false;
    prefs.setInt(PrefKeys::kWaitingAd.name, 0);
  }
  engine::AdService* ads = service();
  if (ads != nullptr && ads->isReady(mySurfacingId)) {
    showing_ = true;  // before show: its outcome may come at once
    ads->show(mySurfacingId);
    return;
  }
  // Reached without a service as well as with an ad that is not ready.
  if (qty != nullptr) {
    qty->ShowMessage(AdTexts::kStillLoading.in(SettingsManager::language));
    waiting = false;
    prefs.setInt(PrefKeys::kWaitingAd.name, 0);
  }
}

void AdsRewarded::update() {
  if (adClosed) {
    closePanel();
    adClosed = false;
    if (player != nullptr) {
      player->adClosed();
    }
    message(AdTexts::kFinishToGetReward.in(SettingsManager::language));
  }
  if (adFailedToLoad) {
    closePanel();
    const std::string e = error();
    if (player != nullptr) {
      player->adFailedToLoad(e);
    }
    message(e);
    adFailedToLoad = false;
  }
  if (reward) {
    closePanel();
    // The player continues even when qty is null, but the cubes, the message and the new wait need
    // qty.
    if (player != nullptr) {
      player->setOnContinue();
    }
    if (qty != nullptr) {
      qty->ShowMessage(AdTexts::kReward.in(SettingsManager::language));
      now = utcNow();
      // The wait runs from the moment the reward is handled here, not from when the video was
      // asked for.
      inT = now + kWaitAfterReward;
      engine::PrefStore& prefs = scene().prefs();
      prefs.setString(PrefKeys::kTAds.name, formatUtc(inT));
      waiting = true;
      prefs.setInt(PrefKeys::kWaitingAd.name, 1);
      SaveLoad::changeCubes(kRewardCubes);
      qty->updateQuantity();
    }
    // Cleared so that one finished video pays once, not on every update.
    reward = false;
  }
}
