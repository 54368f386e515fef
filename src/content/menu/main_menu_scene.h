#pragma once

#include <array>

namespace engine {
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr int kLevelSlots = 5;

// Best distance worth five stars on each level entry, in slot order.
inline constexpr std::array<int, kLevelSlots> kLevelMaxDistance = {1500, 1800, 2100, 2400, 2700};

// Builds "MainMenu": backdrop, balance, the menu controller's four screens (main, settings,
// garage, level choice with five entries), the music library's windows, the help window, the
// rewarded-video panel, the shared message panel and the menu's components.
void buildMainMenuScene(engine::Scene& scene);

}  // namespace content
