#pragma once

#include <string>

namespace engine {
class SceneManager;
class Scene;
}  // namespace engine

namespace content {

inline constexpr int kLevelCount = 5;

// "Level1" .. "Level5".
std::string levelSceneName(int levelNumber);

// Options of the run scenes that come from the command line.
struct RunOptions {
  bool autoplay = false;  // the autopilot steers
  // The run seeds the shared random source from its track (off when a launch seed is given).
  bool seedFromTrack = true;
  // With the autopilot: from this much game time on it heads for a hazard until the first
  // crash or hit (tests of the run's end); negative = never.
  float autoplayCrashAt = -1.0f;
  // Every segment set-up of a run goes to this file, one JSON line each (TubeLog); empty: none.
  std::string tubeLog;
};

// Builds a level's run scene: tunnel, vehicle with the run controller, camera, lights, the
// loudness follower on the track, the built-in track and the HUD.
void buildLevelScene(engine::Scene& scene, int levelNumber, const RunOptions& options);

// Registers "Level1" .. "Level5".
void registerLevelScenes(engine::SceneManager& scenes, const RunOptions& options);

}  // namespace content
