#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/render/texture.h"

namespace engine {

class ServiceRegistry;

// Textures by name, for materials (Material::setTexture(property, name)). Thread-safe, so scene
// builders on a loading thread may register textures. Holds "white", "black" and "particle_dot"
// from the start.
class TextureRegistry {
 public:
  TextureRegistry();

  // Adds or replaces; a null texture removes the name.
  void add(const std::string& name, std::shared_ptr<Texture> texture);
  void remove(const std::string& name);
  // nullptr when there is no texture of that name.
  std::shared_ptr<Texture> find(const std::string& name) const;
  bool has(const std::string& name) const { return find(name) != nullptr; }
  std::vector<std::string> names() const;

  // The registry of an engine's services, registered on first use (call this first on the main
  // thread, e.g. at start-up, so later calls from loading threads only read the service table).
  static TextureRegistry& of(ServiceRegistry& services);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
