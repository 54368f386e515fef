#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "engine/ad_service.h"
#include "engine/component.h"

class Player;
class Quantity;
class SettingsMain;

// The rewarded video: 500 cubes and a one-minute wait in the main menu (with qty), a continue
// after a game over in a run (with player). Service notifications only set flags; their effects
// happen in the per-frame step on the main thread.
class AdsRewarded : public engine::Component, public engine::AdListener {
 public:
  using Clock = std::chrono::system_clock;
  // The game's identifier at the ad service, the same for every scene that shows videos.
  static constexpr const char* kGameId = "3712145";

  std::string gameId;  // the game's identifier at the ad service
  std::string mySurfacingId = "Rewarded_Android";
  bool testMode = false;
  Player* player = nullptr;
  Quantity* qty = nullptr;
  SettingsMain* sm = nullptr;
  std::atomic<bool> reward{false};
  std::atomic<bool> adFailedToLoad{false};
  std::atomic<bool> adClosed{false};
  bool waiting = false;
  Clock::time_point now{};
  Clock::time_point inT = Clock::time_point::min();
  // The current UTC time (tests set their own clock).
  std::function<Clock::time_point()> utcNow = [] { return Clock::now(); };

  // Registers with the service and initialises it.
  void start() override;
  void onDestroy() override;
  // The per-frame step.
  void update() override;

  // The watch-ad controls of the menu's ad panel and of the run's continue offer.
  void ShowRewardBasedVideo();

  // The service's last error message.
  std::string error() const;
  // A video asked for by ShowRewardBasedVideo is on screen: no outcome has come yet.
  bool videoShowing() const { return showing_; }

  void onAdReady(const std::string& placement) override;
  void onAdError(const std::string& message) override;
  void onAdStarted(const std::string& placement) override;
  void onAdFinished(const std::string& placement, engine::AdResult result) override;

  // "2021-05-01T12:34:56.1234567Z": UTC, seven fractional digits.
  static std::string formatUtc(Clock::time_point t);
  // Reads that form back; nothing for anything else.
  static std::optional<Clock::time_point> parseUtc(const std::string& text);

 private:
  engine::AdService* service() const;
  void closePanel();
  void message(const std::string& text);

  mutable std::mutex errorMutex_;
  std::string error_;
  engine::AdService* registeredWith_ = nullptr;
  std::atomic<bool> showing_{false};
};
