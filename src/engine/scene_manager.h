#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Engine;
class Scene;

// Fills a new scene with its objects. Runs on a background thread for asynchronous loads, so
// it must only create objects and set their fields (creation hooks run on the main thread).
using SceneBuilder = std::function<void(Scene&)>;

// A scene load in progress. progress() stops at 0.9 until activation is allowed.
class SceneLoad {
 public:
  ~SceneLoad();
  const std::string& sceneName() const { return name_; }
  float progress() const;
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  bool allowSceneActivation = true;

 private:
  friend class SceneManager;
  std::string name_;
  std::unique_ptr<Scene> scene_;
  std::thread worker_;
  std::atomic<bool> built_{false};
  std::atomic<bool> buildFailed_{false};
  std::string buildError_;
  bool done_ = false;
  bool failed_ = false;
};

// Registered scenes by name; the active scene; loads with held-back activation.
class SceneManager {
 public:
  explicit SceneManager(Engine& engine);
  ~SceneManager();

  void registerScene(const std::string& name, SceneBuilder builder);
  bool has(const std::string& name) const { return builders_.count(name) != 0; }
  std::vector<std::string> names() const;

  // Replaces the active scene at the end of the current frame. Unknown names are logged and
  // ignored (false).
  bool loadScene(const std::string& name);
  // Builds the scene in the background; activation waits for allowSceneActivation. Returns
  // nullptr (and logs) for an unknown name.
  std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);

  Scene& active() { return *active_; }
  Scene& persistent() { return *persistent_; }

  // Called by the engine at the end of every frame: activates finished loads.
  void endOfFrame();
  // Builds and activates a scene right now (start-up and tests).
  bool activateNow(const std::string& name);
  // Waits for the scenes still building on their threads; the engine calls it before it takes
  // the scene manager down, since a builder may look into the kept scene through the engine.
  void finishBackgroundBuilds();

 private:
  void activate(std::unique_ptr<Scene> scene);

  Engine& engine_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pendingSync_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
};

}  // namespace engine
