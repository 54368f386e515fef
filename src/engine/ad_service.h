#pragma once

#include <string>

namespace engine {

// How a shown rewarded video ended.
enum class AdResult { Failed, Skipped, Finished };

// Receives an ad service's notifications. They may arrive on any thread at any time, so a
// listener only records them and acts later on the main thread.
class AdListener {
 public:
  virtual ~AdListener() = default;
  virtual void onAdReady(const std::string& placement) = 0;
  virtual void onAdError(const std::string& message) = 0;
  virtual void onAdStarted(const std::string& placement) = 0;
  virtual void onAdFinished(const std::string& placement, AdResult result) = 0;
};

// A rewarded-video service. Listeners are not owned; remove one before it goes.
class AdService {
 public:
  virtual ~AdService() = default;
  virtual void addListener(AdListener* listener) = 0;
  virtual void removeListener(AdListener* listener) = 0;
  virtual void initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool isReady(const std::string& placement) const = 0;
  // Plays the placement's video; the outcome comes as notifications.
  virtual void show(const std::string& placement) = 0;
};

}  // namespace engine
