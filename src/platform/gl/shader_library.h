#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/log.h"
#include "platform/gl/gl_program.h"

namespace platform {

// Every shader of a folder, compiled once at start-up, by name. A shader that does not compile
// is logged with the GL compile log and answers with the plain shader; unknown names get the
// plain shader too, logged once each. Needs a current GL context.
class ShaderLibrary {
 public:
  explicit ShaderLibrary(engine::Log& log) : log_(log) {}

  // Loads folder/*.glsl (see readShaderFolder); what is left out is logged and the built-ins
  // still work.
  void loadFolder(const std::string& folder);
  // Compiles one shader from text, as if from the file stem.glsl (tests, built-ins).
  bool add(const std::string& stem, const std::string& text);

  // The program for a name; never null (the plain shader as the last resort). Coarse asks for
  // the shader's cheaper finish (#coarse) where it has one.
  const GlProgram& get(const std::string& name, bool coarse = false);
  // The full-screen copy used by blits without a material.
  const GlProgram& copy() const { return *copy_; }
  // True when the name is a shader that compiled.
  bool works(const std::string& name) const { return programs_.count(name) != 0; }
  size_t size() const { return programs_.size(); }

 private:
  void ensureBuiltins();

  engine::Log& log_;
  std::map<std::string, std::shared_ptr<GlProgram>> programs_;
  std::map<std::string, std::shared_ptr<GlProgram>> coarse_;
  std::shared_ptr<GlProgram> plain_;
  std::shared_ptr<GlProgram> copy_;
  std::set<std::string> reported_;
};

}  // namespace platform
