#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/hook_list.h"
#include "engine/input.h"
#include "engine/launch_options.h"
#include "engine/log.h"
#include "engine/player_notices.h"
#include "engine/pref_store.h"
#include "engine/random.h"
#include "engine/scene_manager.h"
#include "engine/scheduler.h"
#include "engine/service_registry.h"
#include "engine/texture_registry.h"
#include "engine/time.h"
#include "engine/ui_theme.h"

namespace engine {

struct EngineConfig {
  uint64_t seed = 1;      // shared random source; the cosmetic one is derived from it
  std::string prefsPath;  // empty: preferences in memory only
  std::string logPath;    // empty: stderr only
  // Another game holds the data folder: the preferences are read but never written, and no
  // log file is opened.
  bool readOnly = false;
  bool echoLog = true;
};

// The game's engine: services, the active scene and the frame loop. Runs on one thread.
class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Log& log() { return log_; }
  Random& random() { return random_; }
  Random& cosmeticRandom() { return cosmeticRandom_; }
  Time& time() { return time_; }
  PrefStore& prefs() { return prefs_; }
  // Problems the player must be told about (the user interface shows and takes them).
  PlayerNotices& notices() { return notices_; }
  Input& input() { return input_; }
  Scheduler& scheduler() { return scheduler_; }
  SceneManager& scenes() { return *scenes_; }
  ServiceRegistry& services() { return services_; }
  // Textures by name for materials; made with the engine, so a scene builder on a loading
  // thread only ever reads this reference (the registry itself is thread-safe).
  TextureRegistry& textures() { return textures_; }
  // Choices of this launch (command-line flags) that the game uses but never stores.
  LaunchOptions& launch() { return launch_; }
  // The colours of the UI: what UiBuilder gives new widgets and the drawing uses.
  UiTheme& uiTheme() { return uiTheme_; }
  Scene& activeScene() { return scenes_->active(); }
  Scene& persistentScene() { return scenes_->persistent(); }

  // One frame of realDelta seconds (clamped to Time::kMaxDelta): fixed steps, starts, updates,
  // timers and routines, late updates, destruction, scene activation, preference saving.
  // Changed preferences are written when the scene changes and otherwise at most once every
  // kPrefsWriteInterval seconds of game time.
  void frame(float realDelta);
  // A frame of 1 / targetFrameRate seconds (60 when uncapped).
  void frame();

  // Called on every fixed step after the components' fixedUpdate (physics steps here), until
  // the returned handle goes. The hooks go before the engine's services and scenes.
  HookHandle addFixedStepHook(std::function<void(float)> hook);
  // Called once per frame before the updates (platform polling, audio bookkeeping), until the
  // returned handle goes.
  HookHandle addFrameHook(std::function<void()> hook);

  // Writes changed preferences now: the platform calls it when the game is paused or hidden,
  // the app on quit (the destructor does it too).
  void flushPrefs();
  static constexpr double kPrefsWriteInterval = 1.0;

  // Waits for the scenes building in the background (see SceneManager::finishLoads): the app
  // calls it at quit before the window and its services go.
  void finishLoads() { scenes_->finishLoads(); }

  void requestQuit() { quit_ = true; }
  bool quitRequested() const { return quit_; }

  // Runs one hook of a component, logging an exception with the type and hook name.
  template <class F>
  bool safeCall(const Component& component, const char* hook, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      reportFailure(component, hook, e.what());
    } catch (...) {
      reportFailure(component, hook, "unknown exception");
    }
    return false;
  }
  void reportFailure(const Component& component, const char* hook, const std::string& what);
  long failureCount() const { return failures_; }

 private:
  Log log_;
  Random random_;
  Random cosmeticRandom_;
  Time time_;
  PlayerNotices notices_;
  PrefStore prefs_;
  Input input_;
  TextureRegistry textures_;
  LaunchOptions launch_;
  UiTheme uiTheme_;
  ServiceRegistry services_;
  Scheduler scheduler_;
  std::unique_ptr<SceneManager> scenes_;
  float fixedAccumulator_ = 0.0f;
  double prefsWrittenAt_ = 0.0;  // game time of the last preference write
  bool quit_ = false;
  long failures_ = 0;
  // Declared last so they go first: no hook outlives the services or scenes it calls.
  std::shared_ptr<HookList<float>> fixedHooks_ = std::make_shared<HookList<float>>();
  std::shared_ptr<HookList<>> frameHooks_ = std::make_shared<HookList<>>();
};

}  // namespace engine
