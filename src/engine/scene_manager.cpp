#include "engine/scene_manager.h"

#include <exception>
#include <utility>

#include "engine/engine.h"
#include "engine/scene.h"

namespace engine {

SceneLoad::~SceneLoad() {
  if (worker_.joinable()) {
    worker_.join();
  }
}

// A failed load also ends at 1, so callers need failed() to tell the outcomes apart.
float SceneLoad::progress() const {
  if (done_) {
    return 1.0f;
  }
  return built_ ? 0.9f : 0.0f;
}

SceneManager::SceneManager(Engine& engine)
    : engine_(engine),
      persistent_(std::make_unique<Scene>(engine, "DontDestroyOnLoad")),
      active_(std::make_unique<Scene>(engine, "Empty")) {}

SceneManager::~SceneManager() { shutdown(); }

void SceneManager::finishLoads() {
  for (auto& load : loads_) {
    if (load->worker_.joinable()) {
      load->worker_.join();
    }
  }
}

void SceneManager::shutdown() {
  finishLoads();
  loads_.clear();
  pendingSync_.clear();
  // An empty scene takes each one's place first: a destroy hook may still ask the engine for
  // the active scene or the kept objects.
  std::unique_ptr<Scene> old = std::exchange(active_, std::make_unique<Scene>(engine_, "Empty"));
  old.reset();
  old = std::exchange(persistent_, std::make_unique<Scene>(engine_, "DontDestroyOnLoad"));
  old.reset();
}

void SceneManager::registerScene(const std::string& name, SceneBuilder builder,
                                 ScenePreparation prepare) {
  builders_[name] = {std::move(builder), std::move(prepare)};
}

std::unique_ptr<Scene> SceneManager::beginScene(const std::string& name,
                                                const Registration& registration) {
  if (registration.prepare) {
    // A failed preparation is the build's to feel (texts in the last language, say), not the
    // caller's.
    try {
      registration.prepare(engine_);
    } catch (const std::exception& e) {
      engine_.log().error("scene \"" + name + "\" failed to prepare: " + e.what());
    }
  }
  auto scene = std::make_unique<Scene>(engine_, name);
  scene->beginBuild();
  return scene;
}

std::vector<std::string> SceneManager::names() const {
  std::vector<std::string> out;
  for (const auto& [name, builder] : builders_) {
    out.push_back(name);
  }
  return out;
}

bool SceneManager::loadScene(const std::string& name) {
  if (!has(name)) {
    engine_.log().error("unknown scene \"" + name + "\"; staying in \"" + active_->name() + "\"");
    return false;
  }
  // A later call in the same frame overwrites this name, so the last request wins.
  pendingSync_ = name;
  return true;
}

std::shared_ptr<SceneLoad> SceneManager::loadSceneAsync(const std::string& name) {
  if (!has(name)) {
    engine_.log().error("unknown scene \"" + name + "\"; staying in \"" + active_->name() + "\"");
    return nullptr;
  }
  const Registration& registration = builders_.at(name);
  auto load = std::make_shared<SceneLoad>();
  load->name_ = name;
  load->scene_ = beginScene(name, registration);
  load->scene_->buildingInBackground_ = true;
  SceneLoad* raw = load.get();
  // A copy: registering the name again must not pull the builder from under the thread.
  load->worker_ = std::thread([raw, builder = registration.build] {
    try {
      builder(*raw->scene_);
    } catch (const std::exception& e) {
      raw->buildError_ = e.what();
      raw->buildFailed_ = true;
    } catch (...) {
      raw->buildError_ = "unknown exception";
      raw->buildFailed_ = true;
    }
    raw->built_ = true;
  });
  loads_.push_back(load);
  return load;
}

bool SceneManager::activateNow(const std::string& name) {
  if (!has(name)) {
    engine_.log().error("unknown scene \"" + name + "\"");
    return false;
  }
  const Registration& registration = builders_.at(name);
  std::unique_ptr<Scene> scene = beginScene(name, registration);
  try {
    registration.build(*scene);
  } catch (const std::exception& e) {
    engine_.log().error("scene \"" + name + "\" failed to build: " + e.what());
    return false;
  }
  activate(std::move(scene));
  return true;
}

void SceneManager::activate(std::unique_ptr<Scene> scene) {
  // Its build has ended (the thread was joined): from now on it belongs to the main thread.
  scene->buildingInBackground_ = false;
  engine_.prefs().save();
  // The old scene's objects go (with their destroy hooks) before the new ones wake up.
  active_.reset();
  active_ = std::move(scene);
  engine_.log().info("scene \"" + active_->name() + "\" active");
  active_->endBuild();
}

void SceneManager::endOfFrame() {
  if (!pendingSync_.empty()) {
    // Emptied before the build, so a loadScene call made during activation is kept for the next
    // frame.
    const std::string name = std::exchange(pendingSync_, {});
    activateNow(name);
  }
  for (auto it = loads_.begin(); it != loads_.end();) {
    SceneLoad& load = **it;
    if (!load.built_) {
      ++it;
      continue;
    }
    if (load.worker_.joinable()) {
      load.worker_.join();
    }
    if (load.buildFailed_) {
      engine_.log().error("scene \"" + load.name_ + "\" failed to build: " + load.buildError_);
      load.failed_ = true;
      load.done_ = true;
      load.scene_.reset();
      it = loads_.erase(it);
      continue;
    }
    if (!load.allowSceneActivation) {
      ++it;
      continue;
    }
    activate(std::move(load.scene_));
    load.done_ = true;
    it = loads_.erase(it);
  }
}

}  // namespace engine
