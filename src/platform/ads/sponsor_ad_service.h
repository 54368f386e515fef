#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ad_service.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace platform {

// The desktop's rewarded video: a short sponsor screen over the game with a countdown and a skip
// control, drawn with the game's own UI. A mode makes it behave like a service that has no ad,
// whose videos get skipped or fail, or that reports an error, so every outcome can be tried.
class SponsorAdService : public engine::AdService {
 public:
  enum class Mode { Ready, Unavailable, Skip, Fail, Error };
  // "ready", "unavailable", "skip", "fail", "error"; nothing for anything else.
  static std::optional<Mode> parseMode(std::string_view name);
  static constexpr const char* kModeNames = "ready, unavailable, skip, fail, error";
  static constexpr float kDefaultSeconds = 5.0f;
  // The message of the error notification in Mode::Error.
  static constexpr const char* kErrorMessage = "No sponsor video could be loaded";

  SponsorAdService(engine::Engine& engine, Mode mode, float seconds = kDefaultSeconds);
  ~SponsorAdService() override;

  // Registers a service in engine.services() (which owns it) and returns it.
  static SponsorAdService& install(engine::Engine& engine, Mode mode,
                                   float seconds = kDefaultSeconds);

  void addListener(engine::AdListener* listener) override;
  void removeListener(engine::AdListener* listener) override;
  void initialize(const std::string& gameId, bool testMode) override;
  bool isReady(const std::string& placement) const override;
  void show(const std::string& placement) override;

  Mode mode() const { return mode_; }
  float seconds() const { return seconds_; }
  bool showing() const { return screen_ != nullptr; }
  // The sponsor screen's end, called by the screen itself (finished or skipped).
  void screenEnded(engine::AdResult result);

 private:
  void notify(const std::function<void(engine::AdListener&)>& call);

  engine::Engine& engine_;
  Mode mode_;
  float seconds_;
  bool initialized_ = false;
  std::string placement_;
  engine::GameObject* screen_ = nullptr;
  mutable std::mutex mutex_;
  std::vector<engine::AdListener*> listeners_;
};

}  // namespace platform
