/*
 * Plays the part of a rewarded video with a timed sponsor screen in the engine's persistent scene.
 * A caller adds listeners, calls initialize() and then show(); the screen's clock or its skip
 * button leads to screenEnded(), which removes the screen and reports the result. The mode decides
 * whether show() is refused and which result a short video gives. The mutex guards the listener
 * list alone, not the screen or the other state.
 */
#include "platform/ads/sponsor_ad_service.h"

#include <algorithm>
#include <memory>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/ui/ui_builder.h"
#include "platform/ads/sponsor_screen.h"

namespace platform {

namespace {

// Skipped and failing videos end on their own after this long, as a player's skip would.
constexpr float kShortVideoSeconds = 1.0f;

}  // namespace

std::optional<SponsorAdService::Mode> SponsorAdService::parseMode(std::string_view name) {
  if (name == "ready") return Mode::Ready;
  if (name == "unavailable") return Mode::Unavailable;
  if (name == "skip") return Mode::Skip;
  if (name == "fail") return Mode::Fail;
  if (name == "error") return Mode::Error;
  return std::nullopt;
}

SponsorAdService::SponsorAdService(engine::Engine& engine, Mode mode, float seconds)
    : engine_(engine), mode_(mode), seconds_(std::max(seconds, 0.1f)) {}

SponsorAdService::~SponsorAdService() = default;

SponsorAdService& SponsorAdService::install(engine::Engine& engine, Mode mode, float seconds) {
  auto owned = std::make_unique<SponsorAdService>(engine, mode, seconds);
  // Taken before the pointer is moved away: the object itself stays where it is, so the reference
  // holds as long as the services keep it.
  SponsorAdService& service = *owned;
  engine.services().set<engine::AdService>(std::move(owned));
  return service;
}

void SponsorAdService::addListener(engine::AdListener* listener) {
  std::lock_guard lock(mutex_);
  if (listener != nullptr &&
      std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listeners_.push_back(listener);
  }
}

void SponsorAdService::removeListener(engine::AdListener* listener) {
  std::lock_guard lock(mutex_);
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void SponsorAdService::notify(const std::function<void(engine::AdListener&)>& call) {
  // Listeners are called from a copy and with the mutex released, because a callback may add or
  // remove listeners, which locks the same mutex and changes the vector. One added during a round
  // is first called in the next.
  std::vector<engine::AdListener*> now;
  {
    std::lock_guard lock(mutex_);
    now = listeners_;
  }
  for (engine::AdListener* l : now) {
    // A listener removed by an earlier one in this round is not called.
    bool still = false;
    {
      std::lock_guard lock(mutex_);
      still = std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end();
    }
    if (still) {
      call(*l);
    }
  }
}

void SponsorAdService::initialize(const std::string& gameId, bool testMode) {
  initialized_ = true;
  engine_.log().info("ads: sponsor videos for game " + gameId + (testMode ? " (test mode)" : ""));
  // In this mode the error is reported within initialize() itself, so a listener must be added
  // before that call to hear it.
  if (mode_ == Mode::Error) {
    notify([](engine::AdListener& l) { l.onAdError(kErrorMessage); });
  }
}

bool SponsorAdService::isReady(const std::string& /*placement*/) const {
  return initialized_ && screen_ == nullptr && mode_ != Mode::Unavailable && mode_ != Mode::Error;
}

void SponsorAdService::show(const std::string& placement) {
  // This also covers a video already on screen: a second show() gets onAdError and leaves the
  // running one alone.
  if (!isReady(placement)) {
    const std::string message =
        mode_ == Mode::Error ? std::string(kErrorMessage) : "No video is ready for " + placement;
    notify([&](engine::AdListener& l) { l.onAdError(message); });
    return;
  }
  placement_ = placement;
  engine::Scene& scene = engine_.persistentScene();
  engine::UiBuilder ui(scene);
  engine::Canvas& canvas = ui.canvas("SponsorAd", 1000);
  engine::GameObject& root = canvas.gameObject();
  // A video covers the whole window, as a real one would.
  ui.image(root, "SponsorBackdrop", engine::UiPlace::fill(), glm::vec4(0.01f, 0.01f, 0.04f, 1.0f));
  ui.panel(root, "SponsorPanel", engine::UiPlace::centered({760, 360}));
  ui.label(root, "SponsorTitle", "<color=#8FA3B8>SPONSORED · PATROCINADO</color>",
           engine::UiPlace::centered({700, 40}, {0, 140}), 22.0f);
  ui.label(root, "SponsorBody",
           "<size=64><b>TORUSONIC</b></size>\nEvery track a new tube.\nCada canción, un túnel "
           "nuevo.",
           engine::UiPlace::centered({700, 200}, {0, 10}), 30.0f);
  // The seconds left sit in the panel's corner, where nothing of the game's is.
  engine::Text& countdown = ui.label(root, "SponsorCountdown", "",
                                     engine::UiPlace::centered({90, 60}, {320, 140}), 40.0f);
  auto& clock = root.addComponent<SponsorScreen>();
  clock.countdown = &countdown;
  const bool cutShort = mode_ == Mode::Skip || mode_ == Mode::Fail;
  clock.secondsLeft = cutShort ? std::min(kShortVideoSeconds, seconds_) : seconds_;
  const engine::AdResult shortEnd =
      mode_ == Mode::Fail ? engine::AdResult::Failed : engine::AdResult::Skipped;
  // In the two short modes the watched flag is ignored, so a countdown that runs out still reports
  // skipped or failed.
  clock.onEnd = [this, cutShort, shortEnd](bool watched) {
    screenEnded(cutShort ? shortEnd
                         : (watched ? engine::AdResult::Finished : engine::AdResult::Skipped));
  };
  ui.button(root, "SponsorSkip", "Skip / Omitir",
            engine::UiPlace::at({0.5f, 0}, {0, 60}, {260, 64}), [&clock] { clock.skip(); });
  screen_ = &root;
  engine_.log().info("ads: showing a sponsor video for " + placement);
  notify([&](engine::AdListener& l) { l.onAdStarted(placement); });
}

void SponsorAdService::screenEnded(engine::AdResult result) {
  // The screen is removed and screen_ cleared before the listeners hear of it, so showing() is
  // already false in their callbacks and one of them may start the next video.
  if (screen_ != nullptr) {
    engine_.persistentScene().destroy(*screen_);
    screen_ = nullptr;
  }
  // Indexed by the result's numeric value, so the order here must follow the declaration of
  // AdResult.
  static constexpr const char* kNames[] = {"failed", "skipped", "finished"};
  engine_.log().info(std::string("ads: sponsor video ") + kNames[static_cast<int>(result)]);
  // A copy, because a listener that calls show() overwrites placement_ while later listeners still
  // wait for this result.
  const std::string placement = placement_;
  notify([&](engine::AdListener& l) { l.onAdFinished(placement, result); });
}

}  // namespace platform
