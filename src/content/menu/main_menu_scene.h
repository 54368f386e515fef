#pragma once

namespace engine {
class Engine;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kMainMenuScene = "MainMenu";
inline constexpr int kLevelSlots = 5;

// Builds "MainMenu": backdrop, balance, the menu controller's four screens (main, settings,
// garage, level choice with five entries), the music library's windows, the help window, the
// rewarded-video panel, the shared message panel and the menu's components.
// Runs on a loading thread; its texts are in the language prepareMainMenuScene picked.
void buildMainMenuScene(engine::Scene& scene);
// On the main thread before each build: picks the language (the system's at the first launch,
// stored at once), so the overlay that covers the build speaks it too.
void prepareMainMenuScene(engine::Engine& engine);

}  // namespace content
