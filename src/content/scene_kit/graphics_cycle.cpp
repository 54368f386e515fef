/*
 * Applies one graphics setting at a time through the scene's SettingsManager, and counts frames to
 * say which setting is due and which one a frame measures. The caller links the two: it calls
 * advance once per frame and applies the setting it returns.
 */
#include "content/scene_kit/graphics_cycle.h"

#include <algorithm>
#include <iterator>

#include "engine/scene.h"
#include "menu/settings_manager.h"

namespace content {

namespace {

constexpr GraphicsSetting kTurns[] = {GraphicsSetting::None, GraphicsSetting::Post,
                                      GraphicsSetting::Glow, GraphicsSetting::CheapBloom};
constexpr long kTurnCount = static_cast<long>(std::size(kTurns));

}  // namespace

const char* graphicsSettingName(GraphicsSetting setting) {
  switch (setting) {
    case GraphicsSetting::None:
      return "none";
    case GraphicsSetting::Post:
      return "post";
    case GraphicsSetting::Glow:
      return "glow";
    case GraphicsSetting::CheapBloom:
      return "mobile";
  }
  return "none";
}

bool applyGraphicsSetting(engine::Scene& scene, GraphicsSetting setting) {
  SettingsManager* settings = scene.findObjectOfType<SettingsManager>();
  if (settings == nullptr) {
    return false;
  }
  // The settings screen's three switches, each storing its key and switching its effect.
  settings->ToggleValueChanged(setting == GraphicsSetting::Post);
  settings->ToggleFasterGlow(setting == GraphicsSetting::Glow);
  settings->ToggleMobileBloom(setting == GraphicsSetting::CheapBloom);
  return true;
}

GraphicsCycle::GraphicsCycle(int period, int settle)
    : period_(std::max(period, 1)), settle_(std::clamp(settle, 0, std::max(period, 1) - 1)) {}

std::optional<GraphicsSetting> GraphicsCycle::advance() {
  // Starts from -1, so the first call reaches frame 0 and begins a turn at once.
  ++frame_;
  if (frame_ % period_ != 0) {
    return std::nullopt;
  }
  return current();
}

// With a period of 300, frame 750 gives 750 / 300 = 2, which is Glow; frame 1200 wraps round to
// None.
GraphicsSetting GraphicsCycle::current() const { return kTurns[(frame_ / period_) % kTurnCount]; }

std::string GraphicsCycle::label() const {
  if (frame_ < 0 || frame_ % period_ < settle_) {
    return "switch";
  }
  return graphicsSettingName(current());
}

}  // namespace content
