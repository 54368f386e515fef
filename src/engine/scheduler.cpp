/*
 * Timers and coroutines belong to a component and are driven by run, timers first. Cancelling a
 * timer sets a flag and ending a routine clears its handle; run erases the dead entries after each
 * loop, so callbacks may add or cancel things while a list is walked. A routine goes from start to
 * resume, which runs one step and then either arms it for a later frame or destroys its coroutine
 * frame.
 */
#include "engine/scheduler.h"

#include <algorithm>

#include "engine/component.h"
#include "engine/engine.h"

namespace engine {

Scheduler::~Scheduler() {
  for (auto& r : routines_) {
    if (r->handle) {
      r->handle.destroy();
    }
  }
}

void Scheduler::addTimer(Component& owner, std::string key, float delay, std::function<void()> fn) {
  timers_.push_back({&owner, std::move(key), engine_.time().time + delay, std::move(fn)});
}

void Scheduler::cancelTimers(const Component& owner, const std::string& key) {
  for (auto& t : timers_) {
    if (t.owner == &owner && t.key == key) {
      t.cancelled = true;
    }
  }
}

bool Scheduler::hasTimer(const Component& owner, const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return !t.cancelled && t.owner == &owner && t.key == key;
  });
}

// A wait of 2 seconds armed at time 10 gives resumeAt 12. For the other kinds the time is no
// barrier, and the frame number holds the routine back.
void Scheduler::arm(Running& r, double now) {
  const RoutineWait& wait = r.handle.promise().wait;
  r.resumeAt = wait.kind == RoutineWait::Kind::Seconds ? now + wait.seconds : now;
  r.startedFrame = engine_.time().frameCount;
}

RoutineHandle Scheduler::start(Component& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) {
    return {};
  }
  auto r = std::make_unique<Running>(Running{nextId_++, &owner, h});
  const RoutineHandle handle{r->id};
  Running& ref = *r;
  routines_.push_back(std::move(r));
  // The first step runs now, up to the first wait.
  resume(ref);
  return handle;
}

bool Scheduler::resume(Running& r) {
  // While this is set, stop and forget only leave a request, because a coroutine frame must not be
  // destroyed while it is executing.
  r.resuming = true;
  r.handle.resume();
  r.resuming = false;
  auto& promise = r.handle.promise();
  if (promise.exception) {
    try {
      std::rethrow_exception(promise.exception);
    } catch (const std::exception& e) {
      engine_.reportFailure(*r.owner, "routine", e.what());
    } catch (...) {
      engine_.reportFailure(*r.owner, "routine", "unknown exception");
    }
    // This follows the report because the promise holding the exception lives in the frame.
    destroyRunning(r);
    return false;
  }
  if (r.handle.done() || r.stopRequested) {
    destroyRunning(r);
    return false;
  }
  arm(r, engine_.time().time);
  return true;
}

void Scheduler::destroyRunning(Running& r) {
  if (r.handle) {
    r.handle.destroy();
    r.handle = {};
  }
}

void Scheduler::stop(RoutineHandle handle) {
  for (auto& r : routines_) {
    if (r->id == handle.id && r->handle) {
      if (r->resuming) {
        r->stopRequested = true;  // a routine that stops itself ends after this step
      } else {
        destroyRunning(*r);
      }
    }
  }
}

bool Scheduler::running(RoutineHandle handle) const {
  // Ids count up from 1, so 0 can stand for no routine.
  return handle.id != 0 && std::any_of(routines_.begin(), routines_.end(), [&](const auto& r) {
           return r->id == handle.id && r->handle && !r->stopRequested;
         });
}

size_t Scheduler::routineCount() const {
  return static_cast<size_t>(std::count_if(routines_.begin(), routines_.end(), [](const auto& r) {
    return r->handle && !r->stopRequested;
  }));
}

void Scheduler::forget(const Component& owner) {
  for (auto& t : timers_) {
    if (t.owner == &owner) {
      t.cancelled = true;
    }
  }
  for (auto& r : routines_) {
    if (r->owner == &owner) {
      if (r->resuming) {
        r->stopRequested = true;
      } else {
        destroyRunning(*r);
      }
    }
  }
}

void Scheduler::run(double now) {
  // Timers added while firing wait for the next frame.
  const size_t timerCount = timers_.size();
  for (size_t i = 0; i < timerCount && i < timers_.size(); ++i) {
    if (timers_[i].cancelled || timers_[i].fireAt > now) {
      continue;
    }
    // Marked before the call, so hasTimer is already false inside the callback and the entry is
    // erased even if the call fails.
    timers_[i].cancelled = true;
    // Moved out because the callback may add timers, and a growing vector would relocate the entry
    // while its function runs.
    auto fn = std::move(timers_[i].fn);
    Component* owner = timers_[i].owner;
    engine_.safeCall(*owner, "delayed call", fn);
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });

  const long frame = engine_.time().frameCount;
  const size_t routineCount = routines_.size();
  for (size_t i = 0; i < routineCount && i < routines_.size(); ++i) {
    Running& r = *routines_[i];
    if (!r.handle) {
      continue;
    }
    const RoutineWait& wait = r.handle.promise().wait;
    // A routine that already ran a step in this frame waits for a later one, so even a wait of
    // zero seconds gives one step per frame.
    bool due = frame > r.startedFrame;
    if (due && wait.kind == RoutineWait::Kind::Seconds) {
      due = now >= r.resumeAt;
    } else if (due && wait.kind == RoutineWait::Kind::Until) {
      bool ok = false;
      if (!engine_.safeCall(*r.owner, "routine condition", [&] { ok = wait.until(); })) {
        destroyRunning(r);  // a condition that fails would fail every frame
        continue;
      }
      due = ok;
    }
    if (due) {
      resume(r);
    }
  }
  std::erase_if(routines_, [](const auto& r) { return !r->handle; });
}

}  // namespace engine
