/*
 * Named textures live in one map, and the methods that use it after construction hold the mutex
 * while they do. find hands out a shared pointer, so a texture outlives the removal of its name
 * for as long as someone holds it. The lock covers the map, not the pixels.
 */
#include "engine/texture_registry.h"

#include "engine/procedural_textures.h"

namespace engine {

TextureRegistry::TextureRegistry() {
  textures_["white"] = std::make_shared<Texture>(1, 1, glm::vec4(1.0f));
  textures_["black"] = std::make_shared<Texture>(1, 1, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  textures_["particle_dot"] =
      makeRadialTexture(64, glm::vec4(1.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.0f), 2.0f);
}

void TextureRegistry::add(const std::string& name, std::shared_ptr<Texture> texture) {
  std::lock_guard lock(mutex_);
  if (texture) {
    textures_[name] = std::move(texture);
  } else {
    textures_.erase(name);
  }
}

void TextureRegistry::remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  textures_.erase(name);
}

std::shared_ptr<Texture> TextureRegistry::find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

std::vector<std::string> TextureRegistry::names() const {
  std::lock_guard lock(mutex_);
  // The names are copied under the lock and come out sorted, as std::map iterates in key order.
  std::vector<std::string> out;
  for (const auto& [name, tex] : textures_) {
    out.push_back(name);
  }
  return out;
}

}  // namespace engine
