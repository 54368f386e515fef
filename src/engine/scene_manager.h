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
// it must only create objects and set their fields (creation hooks run on the main thread);
// the scene's lookups see only its own objects until it is active.
using SceneBuilder = std::function<void(Scene&)>;
// Runs on the main thread right before each build of a scene starts: the place to settle what
// the build reads and the rest of the game may change (the language of the texts, say).
using ScenePreparation = std::function<void(Engine&)>;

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

  void registerScene(const std::string& name, SceneBuilder builder, ScenePreparation prepare = {});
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
  // Waits for every background build to end (the built scenes stay unactivated). Call before
  // taking down anything a build may use: the window, the engine's services.
  void finishLoads();
  // Ends the scenes at quit: the builds finish, then the active scene and the kept objects go
  // with their destroy hooks while the engine is whole (its scene accessors stay valid).
  void shutdown();

 private:
  struct Registration {
    SceneBuilder build;
    ScenePreparation prepare;
  };
  // A new scene of that name, its preparation run, open for its build.
  std::unique_ptr<Scene> beginScene(const std::string& name, const Registration& registration);
  void activate(std::unique_ptr<Scene> scene);

  Engine& engine_;
  std::map<std::string, Registration> builders_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pendingSync_;
  std::vector<std::shared_ptr<SceneLoad>> loads_;
};

}  // namespace engine
