#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/texture.h"

namespace engine {

// Textures by name, for materials (Material::setTexture(property, name)). One per engine
// (Engine::textures()). Thread-safe, so scene builders on a loading thread may register
// textures. Holds "white", "black" and "particle_dot" from the start.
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

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<Texture>> textures_;
};

}  // namespace engine
