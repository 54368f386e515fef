#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// A widget's notification (a button's click, a slider's new value). Listeners are called in the
// order they were added; a listener may add or remove listeners while it runs (the change
// applies from the next notification).
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  // Returns an id for removeListener.
  int addListener(Listener listener) {
    listeners_.emplace_back(nextId_, std::move(listener));
    return nextId_++;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
  }
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  // Calls every listener through guard(call), which may catch what a listener throws.
  template <class Guard>
  void invokeWith(Guard&& guard, Args... args) const {
    const auto snapshot = listeners_;
    for (const auto& entry : snapshot) {
      const auto& fn = entry.second;
      guard([&fn, &args...] { fn(args...); });
    }
  }
  void invoke(Args... args) const {
    invokeWith([](auto&& call) { call(); }, args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace engine
