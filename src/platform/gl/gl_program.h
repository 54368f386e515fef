#pragma once

#include <epoxy/gl.h>

#include <array>
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "platform/gl/shader_source.h"

namespace platform {

// One compiled shader stage, or 0 with the stage's info log added to log.
GLuint compileShaderStage(GLenum stage, const std::string& source, std::string& log);

// A linked GL program and its uniforms. Uniforms named "u_..." are the renderer's; every other
// uniform is a material property of the same name, reset to the shader's declared default when
// a material does not set it.
class GlProgram {
 public:
  struct Uniform {
    std::string name;
    GLint location = -1;
    GLenum type = 0;
    bool sampler = false;
    int unit = 0;                      // samplers: texture unit
    std::array<float, 16> fdefault{};  // float-typed default (from the shader's initialiser)
    std::array<GLint, 4> idefault{};
  };

  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // Compiles and links; on failure returns false with the GL info log in log.
  bool build(const ShaderSource& source, std::string& log);

  GLuint id() const { return id_; }
  const ShaderSource& source() const { return source_; }
  // Location of a renderer uniform, -1 when the shader does not use it.
  GLint location(const char* name) const;
  // Locations of the renderer's uniforms (-1 when unused).
  struct Builtins {
    GLint model = -1, view = -1, proj = -1, normalMatrix = -1, cameraPos = -1, time = -1;
    GLint lightCount = -1, lightPos = -1, lightColor = -1, lightRange = -1;
    GLint ambient = -1, fogMode = -1, fogColor = -1, fogParams = -1, texelSize = -1;
    GLint opacity = -1;
    // The share of the light the target keeps (scene shaders scale their output by it), the
    // gain a pass's source is read with, and the light share of the target it writes.
    GLint lightScale = -1, sourceGain = -1, targetLight = -1;
  };
  const Builtins& builtins() const { return builtins_; }
  // The material's properties, or the defaults, for every material uniform; samplers get the
  // material's texture name to bind through bindTexture(uniform, name).
  template <class BindTexture>
  void applyMaterial(const engine::Material* material, BindTexture&& bindTexture) const;
  const std::vector<Uniform>& materialUniforms() const { return material_; }

  // Sets a float-typed material uniform from up to 16 floats (ints converted when needed).
  static void setFloats(const Uniform& u, const float* v);
  static void setInts(const Uniform& u, const GLint* v);

 private:
  GLuint id_ = 0;
  ShaderSource source_;
  std::vector<std::pair<std::string, GLint>> builtin_;
  std::vector<Uniform> material_;
  Builtins builtins_;
};

template <class BindTexture>
void GlProgram::applyMaterial(const engine::Material* material, BindTexture&& bindTexture) const {
  for (const Uniform& u : material_) {
    if (u.sampler) {
      std::string tex = material != nullptr ? material->texture(u.name) : std::string();
      bindTexture(u, tex);
      continue;
    }
    if (material != nullptr) {
      if (auto c = material->colors().find(u.name); c != material->colors().end()) {
        float v[16] = {c->second.r, c->second.g, c->second.b, c->second.a};
        setFloats(u, v);
        continue;
      }
      if (auto f = material->floats().find(u.name); f != material->floats().end()) {
        float v[16] = {f->second, f->second, f->second, f->second};
        setFloats(u, v);
        continue;
      }
      if (auto i = material->ints().find(u.name); i != material->ints().end()) {
        GLint v[4] = {i->second, i->second, i->second, i->second};
        setInts(u, v);
        continue;
      }
    }
    setFloats(u, u.fdefault.data());
  }
}

}  // namespace platform
