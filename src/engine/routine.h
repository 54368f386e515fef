#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// What a suspended routine waits for before the frame loop resumes it.
struct RoutineWait {
  enum class Kind { NextFrame, Seconds, Until };
  Kind kind = Kind::NextFrame;
  float seconds = 0.0f;         // Seconds: duration requested at suspension
  std::function<bool()> until;  // Until: resumed on the first frame this returns true
};

// A routine that waits over several frames: a C++20 coroutine resumed by the frame loop.
// Written as `Routine fade() { ...; co_await nextFrame(); ... }` and started with
// Component::startRoutine, which runs it at once up to its first wait.
class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    std::exception_ptr exception;

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { exception = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  // Hands the coroutine frame to the scheduler, which then owns it.
  Handle release() { return std::exchange(handle_, {}); }

  // Destroys a routine that was never started.
  void reset() {
    if (handle_) {
      handle_.destroy();
      handle_ = {};
    }
  }

 private:
  Handle handle_{};
};

namespace detail {
struct WaitAwaiter {
  RoutineWait wait;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(wait); }
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resume on the next frame.
inline detail::WaitAwaiter nextFrame() { return {{RoutineWait::Kind::NextFrame, 0.0f, {}}}; }
// Resume on the first frame at least this many seconds of game time later.
inline detail::WaitAwaiter seconds(float s) { return {{RoutineWait::Kind::Seconds, s, {}}}; }
// Resume on the first later frame on which the predicate is true.
inline detail::WaitAwaiter until(std::function<bool()> pred) {
  return {{RoutineWait::Kind::Until, 0.0f, std::move(pred)}};
}

// Identifies a started routine; stale handles are harmless.
struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace engine
