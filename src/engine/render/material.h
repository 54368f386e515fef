#pragma once

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>

namespace engine {

// A shader by name plus named properties ("_Color", "_EmissionColor", "_MKGlowColor",
// "_MKGlowTexColor", "_Val", ...). Shared through shared_ptr; a renderer's instance is a copy.
class Material {
 public:
  explicit Material(std::string shader = "lit") : shader_(std::move(shader)) {}

  const std::string& shader() const { return shader_; }
  void setShader(std::string shader) { shader_ = std::move(shader); }
  std::string name;

  void setColor(const std::string& property, const glm::vec4& c) { colors_[property] = c; }
  void setFloat(const std::string& property, float v) { floats_[property] = v; }
  void setInt(const std::string& property, int v) { ints_[property] = v; }
  // Texture by name (procedural textures are registered with the renderer under this name).
  void setTexture(const std::string& property, const std::string& texture) {
    textures_[property] = texture;
  }
  bool hasColor(const std::string& property) const { return colors_.count(property) != 0; }
  bool hasFloat(const std::string& property) const { return floats_.count(property) != 0; }
  glm::vec4 color(const std::string& property, glm::vec4 fallback = glm::vec4(1.0f)) const;
  float getFloat(const std::string& property, float fallback = 0.0f) const;
  int getInt(const std::string& property, int fallback = 0) const;
  std::string texture(const std::string& property) const;

  const std::map<std::string, glm::vec4>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  const std::map<std::string, int>& ints() const { return ints_; }
  const std::map<std::string, std::string>& textures() const { return textures_; }

 private:
  std::string shader_;
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, std::string> textures_;
};

}  // namespace engine
