#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Platform services (audio, renderer, system, tags, ...) by interface type. Each seam header
// in the engine declares an interface; the platform, or a headless stand-in in tests,
// registers an implementation before the first scene loads.
class ServiceRegistry {
 public:
  template <class T>
  void set(std::unique_ptr<T> service) {
    T* raw = service.get();
    owned_[typeid(T)] =
        std::shared_ptr<void>(service.release(), [](void* p) { delete static_cast<T*>(p); });
    services_[typeid(T)] = raw;
  }
  // Registers a service owned elsewhere; it must outlive the registry's use of it.
  template <class T>
  void setBorrowed(T* service) {
    owned_.erase(typeid(T));
    services_[typeid(T)] = service;
  }
  template <class T>
  T* get() const {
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
    services_.clear();
    owned_.clear();
  }

 private:
  std::unordered_map<std::type_index, void*> services_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> owned_;
};

}  // namespace engine
