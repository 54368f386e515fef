#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine.h"

namespace engine {

class Component;
class Engine;

// Delayed calls and routines, both owned by a component and dropped with it.
class Scheduler {
 public:
  explicit Scheduler(Engine& engine) : engine_(engine) {}
  ~Scheduler();

  // Calls fn on the first frame at or after now + delay seconds.
  void addTimer(Component& owner, std::string key, float delay, std::function<void()> fn);
  void cancelTimers(const Component& owner, const std::string& key);
  bool hasTimer(const Component& owner, const std::string& key) const;

  // Runs the routine at once up to its first wait.
  RoutineHandle start(Component& owner, Routine routine);
  // Ends the routine; its frame (and what it holds) is released.
  void stop(RoutineHandle handle);
  bool running(RoutineHandle handle) const;

  // Cancels every timer and routine of the owner (when it is destroyed).
  void forget(const Component& owner);

  // Fires due timers and resumes due routines; called once per frame.
  void run(double now);

  size_t timerCount() const { return timers_.size(); }
  size_t routineCount() const;

 private:
  struct Timer {
    Component* owner;
    std::string key;
    double fireAt;
    std::function<void()> fn;
    bool cancelled = false;
  };
  struct Running {
    uint64_t id;
    Component* owner;
    Routine::Handle handle;
    double resumeAt = 0.0;
    long startedFrame = 0;
    bool resuming = false;
    bool stopRequested = false;
  };

  // Resumes one routine; returns false when it has ended (finished, failed or stopped).
  bool resume(Running& r);
  void arm(Running& r, double now);
  void destroyRunning(Running& r);

  Engine& engine_;
  std::vector<Timer> timers_;
  std::vector<std::unique_ptr<Running>> routines_;  // stable addresses while resuming
  uint64_t nextId_ = 1;
};

}  // namespace engine
