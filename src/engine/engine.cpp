#include "engine/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"

namespace engine {

Engine::Engine(EngineConfig config)
    : random_(config.seed),
      cosmeticRandom_(config.seed ^ 0x5DEECE66Dull),
      prefs_(&log_, &notices_),
      scheduler_(*this) {
  log_.setEcho(config.echoLog);
  if (!config.logPath.empty() && !config.readOnly) {
    log_.openFile(config.logPath);
  }
  if (config.readOnly) {
    prefs_.setReadOnly();
  }
  prefs_.open(config.prefsPath);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // Hooks call into services and components: none may run or linger during the teardown.
  frameHooks_->clear();
  fixedHooks_->clear();
  // A scene still building in the background reads the engine: it ends first, and the scenes go
  // while the scene manager is still there for their destroy hooks.
  scenes_->shutdown();
  scenes_.reset();
  // After the scenes, so what their builds and destroy hooks stored is written too.
  flushPrefs();
}

void Engine::reportFailure(const Component& component, const char* hook, const std::string& what) {
  ++failures_;
  log_.error(component.typeName() + "." + hook + " on \"" + component.gameObject().name() +
             "\" failed: " + what);
}

HookHandle Engine::addFixedStepHook(std::function<void(float)> hook) {
  return fixedHooks_->add(std::move(hook));
}

HookHandle Engine::addFrameHook(std::function<void()> hook) {
  return frameHooks_->add(std::move(hook));
}

void Engine::frame() {
  const int rate = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
  frame(1.0f / static_cast<float>(rate));
}

void Engine::frame(float realDelta) {
  // A NaN step (a broken clock) counts as no time rather than poisoning the game clock.
  time_.deltaTime = std::isnan(realDelta) ? 0.0f : std::clamp(realDelta, 0.0f, Time::kMaxDelta);
  time_.time += time_.deltaTime;
  ++time_.frameCount;

  frameHooks_->run();

  Scene* scenes[] = {&persistentScene(), &activeScene()};
  for (Scene* s : scenes) {
    s->startPending();
  }

  fixedAccumulator_ += time_.deltaTime;
  int steps = 0;
  while (fixedAccumulator_ >= Time::kFixedDelta && steps < Time::kMaxFixedStepsPerFrame) {
    for (Scene* s : scenes) {
      s->fixedUpdate();
    }
    fixedHooks_->run(Time::kFixedDelta);
    fixedAccumulator_ -= Time::kFixedDelta;
    ++steps;
  }
  // After a long stall the backlog is dropped instead of spiralling.
  fixedAccumulator_ = std::min(fixedAccumulator_, Time::kFixedDelta);

  for (Scene* s : scenes) {
    s->update();
  }
  scheduler_.run(time_.time);
  for (Scene* s : scenes) {
    s->lateUpdate();
  }
  for (Scene* s : scenes) {
    s->flushDestroyed();
  }
  const Scene* before = &activeScene();
  scenes_->endOfFrame();
  // A value changed every frame (a slider being dragged) is written once a second, not 60 times.
  if (&activeScene() != before || time_.time - prefsWrittenAt_ >= kPrefsWriteInterval) {
    flushPrefs();
  }
}

void Engine::flushPrefs() {
  if (prefs_.dirty()) {
    prefs_.save();
    prefsWrittenAt_ = time_.time;
  }
}

}  // namespace engine
