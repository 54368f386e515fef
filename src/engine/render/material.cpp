/*
 * Looks up a material's named properties in one map per value type, so a colour and a float can
 * share a name. Reading never adds an entry: an unset name gives the caller's fallback, or an
 * empty string for textures.
 */
#include "engine/render/material.h"

namespace engine {

glm::vec4 Material::color(const std::string& property, glm::vec4 fallback) const {
  auto it = colors_.find(property);
  return it == colors_.end() ? fallback : it->second;
}

float Material::getFloat(const std::string& property, float fallback) const {
  auto it = floats_.find(property);
  return it == floats_.end() ? fallback : it->second;
}

int Material::getInt(const std::string& property, int fallback) const {
  auto it = ints_.find(property);
  return it == ints_.end() ? fallback : it->second;
}

std::string Material::texture(const std::string& property) const {
  auto it = textures_.find(property);
  return it == textures_.end() ? std::string() : it->second;
}

}  // namespace engine
