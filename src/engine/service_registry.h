#pragma once

#include <memory>
#include <mutex>
#include <shared_mutex>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Platform services (audio, renderer, system, tags, ...) by interface type. Each seam header
// in the engine declares an interface; the platform, or a headless stand-in in tests,
// registers an implementation before the first scene loads. Thread-safe: a scene building on a
// loading thread looks services up while the main thread adds some (the user interface's on its
// first frame). A service set again replaces the old one, which must then be out of use.
class ServiceRegistry {
 public:
  template <class T>
  void set(std::unique_ptr<T> service) {
    T* raw = service.get();
    std::shared_ptr<void> owned(service.release(), [](void* p) { delete static_cast<T*>(p); });
    {
      const std::unique_lock lock(mutex_);
      owned_[typeid(T)].swap(owned);
      services_[typeid(T)] = raw;
    }
    // The replaced service goes out of the lock: its destructor may look others up.
  }
  // Registers a service owned elsewhere; it must outlive the registry's use of it.
  template <class T>
  void setBorrowed(T* service) {
    std::shared_ptr<void> replaced;
    const std::unique_lock lock(mutex_);
    if (auto it = owned_.find(typeid(T)); it != owned_.end()) {
      replaced = std::move(it->second);
      owned_.erase(it);
    }
    services_[typeid(T)] = service;
  }
  template <class T>
  T* get() const {
    const std::shared_lock lock(mutex_);
    auto it = services_.find(typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // Throws when the service is missing (the calling hook is then logged and skipped).
  template <class T>
  T& require() const {
    if (T* s = get<T>()) {
      return *s;
    }
    throw std::logic_error(std::string("service not registered: ") + typeid(T).name());
  }
  void clear() {
    std::unordered_map<std::type_index, std::shared_ptr<void>> owned;
    {
      const std::unique_lock lock(mutex_);
      services_.clear();
      owned.swap(owned_);
    }
    // Out of the lock: a service's destructor may look others up.
  }

 private:
  mutable std::shared_mutex mutex_;
  std::unordered_map<std::type_index, void*> services_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;
};

}  // namespace engine
