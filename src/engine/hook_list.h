#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// What a handle needs of its list, whatever the hook's arguments.
class HookRemover {
 public:
  virtual ~HookRemover() = default;
  virtual void remove(int id) = 0;
};
}  // namespace detail

// Owns one added hook: the hook is removed when the handle is reset, assigned over or
// destroyed. A handle that outlives its list does nothing.
class [[nodiscard]] HookHandle {
 public:
  HookHandle() = default;
  HookHandle(const HookHandle&) = delete;
  HookHandle& operator=(const HookHandle&) = delete;
  HookHandle(HookHandle&& other) noexcept
      : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  HookHandle& operator=(HookHandle&& other) noexcept {
    if (this != &other) {
      reset();
      list_ = std::move(other.list_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  ~HookHandle() { reset(); }

  // Removes the hook now (it is not called again, even later in the current round).
  void reset() {
    if (auto list = list_.lock()) {
      list->remove(id_);
    }
    list_.reset();
    id_ = 0;
  }
  // True while the hook is registered in a list that still exists.
  bool active() const { return id_ != 0 && !list_.expired(); }

 private:
  template <class...>
  friend class HookList;
  HookHandle(std::weak_ptr<detail::HookRemover> list, int id) : list_(std::move(list)), id_(id) {}

  std::weak_ptr<detail::HookRemover> list_;
  int id_ = 0;
};

// Callbacks run in the order they were added. A hook may add or remove hooks (itself too)
// while the list runs: added ones first run on the next round, removed ones are skipped at once.
// Make it with std::make_shared: handles refer to it weakly.
template <class... Args>
class HookList : public detail::HookRemover,
                 public std::enable_shared_from_this<HookList<Args...>> {
 public:
  HookHandle add(std::function<void(Args...)> fn) {
    entries_.push_back(std::make_shared<Entry>(Entry{nextId_, std::move(fn), false}));
    return HookHandle(std::weak_ptr<detail::HookRemover>(this->shared_from_this()), nextId_++);
  }

  void remove(int id) override {
    for (auto& e : entries_) {
      if (e->id == id) {
        e->removed = true;
      }
    }
    compactIfIdle();
  }

  void run(Args... args) {
    struct Depth {
      int& d;
      explicit Depth(int& depth) : d(depth) { ++d; }
      ~Depth() { --d; }
    };
    {
      const Depth depth(running_);
      const size_t count = entries_.size();
      for (size_t i = 0; i < count && i < entries_.size(); ++i) {
        // A copy keeps the callback alive while it runs, even if it removes itself.
        const std::shared_ptr<Entry> e = entries_[i];
        if (!e->removed) {
          e->fn(args...);
        }
      }
    }
    compactIfIdle();
  }

  // Removes every hook (their handles become inert).
  void clear() {
    for (auto& e : entries_) {
      e->removed = true;
    }
    compactIfIdle();
  }

  size_t size() const {
    size_t n = 0;
    for (const auto& e : entries_) {
      n += e->removed ? 0 : 1;
    }
    return n;
  }

 private:
  struct Entry {
    int id;
    std::function<void(Args...)> fn;
    bool removed;
  };

  void compactIfIdle() {
    if (running_ == 0) {
      std::erase_if(entries_, [](const auto& e) { return e->removed; });
    }
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  int nextId_ = 1;
  int running_ = 0;
};

}  // namespace engine
