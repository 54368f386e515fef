#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/system_services.h"

namespace testing_support {

// A temporary folder removed when the fixture goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The source tree's assets folder, which the tests read the game's data from.
std::string assetsDir();

// A headless engine with an in-memory preference store, an empty active scene, headless system
// services (reading the data from assetsDir()) and a log that is captured for assertions. Engine
// and platform tests use it; game tests use HeadlessGame (support/headless_game.h), which also
// resets the game's statics.
class HeadlessEngine {
 public:
  explicit HeadlessEngine(uint64_t seed = 1, std::string prefsPath = "");
  ~HeadlessEngine();

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->activeScene(); }
  // Runs frames of dt seconds.
  void frames(int count, float dt = 1.0f / 60.0f);
  // Lines logged since construction (or the last clearLog). Background threads (a folder scan)
  // log too, so the lines are kept under a lock and handed out as a copy.
  std::vector<std::string> logLines() const;
  bool logContains(const std::string& fragment) const;
  void clearLog();
  engine::HeadlessSystemServices& system() { return *system_; }

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::HeadlessSystemServices* system_ = nullptr;
  mutable std::mutex linesMutex_;
  std::vector<std::string> lines_;
};

}  // namespace testing_support
