#pragma once

namespace engine {
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr int kLevelSlots = 5;

// Builds "MainMenu": backdrop, balance, the menu controller's four screens (main, settings,
// garage, level choice with five entries), the music library's windows, the help window, the
// rewarded-video panel, the shared message panel and the menu's components.
void buildMainMenuScene(engine::Scene& scene);

}  // namespace content
