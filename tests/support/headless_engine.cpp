/*
 * Implements the engine fixture and the temporary folder that tests run on. The constructor makes
 * the engine, hooks a line-capturing sink into its log and registers the headless system services.
 */
#include "support/headless_engine.h"

#include <random>

namespace testing_support {

std::string assetsDir() { return TORUSONIC_TEST_ASSETS; }

TempDir::TempDir() {
  // Two random numbers in the name keep test processes running side by side out of each other's
  // folders.
  std::random_device rd;
  path_ = std::filesystem::temp_directory_path() /
          ("torusonic-test-" + std::to_string(rd()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // A test may have taken rights off the folder, which would stop the removal. The error code
  // keeps both calls from throwing in a destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

HeadlessEngine::HeadlessEngine(uint64_t seed, std::string prefsPath) {
  engine::EngineConfig config;
  config.seed = seed;
  config.prefsPath = std::move(prefsPath);
  config.echoLog = false;
  engine_ = std::make_unique<engine::Engine>(config);
  engine_->log().addSink([this](engine::LogLevel, const std::string& line) {
    std::lock_guard lock(linesMutex_);
    lines_.push_back(line);
  });
  engine::Paths paths;
  paths.assetsDir = assetsDir();
  auto system = std::make_unique<engine::HeadlessSystemServices>(paths);
  // The raw pointer is taken before the move, because the engine's service registry owns the
  // object afterwards.
  system_ = system.get();
  engine_->services().set<engine::SystemServices>(std::move(system));
}

// The engine goes first, while the lines and their mutex still exist: its sink writes to them, and
// by default they would be destroyed before it.
HeadlessEngine::~HeadlessEngine() { engine_.reset(); }

void HeadlessEngine::frames(int count, float dt) {
  for (int i = 0; i < count; ++i) {
    engine_->frame(dt);
  }
}

std::vector<std::string> HeadlessEngine::logLines() const {
  std::lock_guard lock(linesMutex_);
  return lines_;
}

void HeadlessEngine::clearLog() {
  std::lock_guard lock(linesMutex_);
  lines_.clear();
}

bool HeadlessEngine::logContains(const std::string& fragment) const {
  std::lock_guard lock(linesMutex_);
  for (const auto& line : lines_) {
    if (line.find(fragment) != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace testing_support
