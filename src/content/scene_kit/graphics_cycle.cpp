#include "content/scene_kit/graphics_cycle.h"

#include <algorithm>

#include "engine/pref_store.h"
#include "engine/scene.h"
#include "menu/settings_manager.h"
#include "progression/pref_keys.h"

namespace content {

namespace {

constexpr GraphicsSetting kTurns[] = {GraphicsSetting::None, GraphicsSetting::Post,
                                      GraphicsSetting::Glow, GraphicsSetting::CheapBloom};
constexpr long kTurnCount = sizeof(kTurns) / sizeof(kTurns[0]);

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
  engine::PrefStore& prefs = scene.prefs();
  prefs.setInt(PrefKeys::kPost.name, setting == GraphicsSetting::Post ? 1 : 0);
  prefs.setInt(PrefKeys::kPostGlowFast.name, setting == GraphicsSetting::Glow ? 1 : 0);
  prefs.setInt(PrefKeys::kPostGlowFast2.name, setting == GraphicsSetting::CheapBloom ? 1 : 0);
  settings->updatePostProcessing();
  return true;
}

GraphicsCycle::GraphicsCycle(int period, int settle)
    : period_(std::max(period, 1)), settle_(std::clamp(settle, 0, std::max(period, 1) - 1)) {}

std::optional<GraphicsSetting> GraphicsCycle::advance() {
  ++frame_;
  if (frame_ % period_ != 0) {
    return std::nullopt;
  }
  return kTurns[(frame_ / period_) % kTurnCount];
}

std::string GraphicsCycle::label() const {
  if (frame_ < 0 || frame_ % period_ < settle_) {
    return "switch";
  }
  return graphicsSettingName(kTurns[(frame_ / period_) % kTurnCount]);
}

}  // namespace content
