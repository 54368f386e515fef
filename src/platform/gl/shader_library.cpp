/*
 * Compiles shader text into GL programs and looks them up by name, with two built-in ones behind
 * them. Text goes through parseShaderSource() and GlProgram::build(); the result is filed under
 * each of its names, and a coarse variant in a second map. When add() fails it leaves both maps as
 * they were, and get() answers unknown names with plain_. loadFolder(), add() and get() create the
 * built-ins on first use; copy() does not, so one of them must run before it.
 */
#include "platform/gl/shader_library.h"

#include "engine/io/utf8.h"
#include "platform/gl/shader_files.h"

namespace platform {
namespace {

// Built into the program so a broken or missing assets folder still draws something.
const char* kPlainShader = R"(
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_proj;
uniform vec4 _Color = vec4(1.0);
uniform sampler2D _MainTex;
#vertex
in vec3 a_position;
in vec2 a_uv;
out vec2 v_uv;
void main() {
  v_uv = a_uv;
  gl_Position = u_proj * u_view * u_model * vec4(a_position, 1.0);
}
#fragment
in vec2 v_uv;
out vec4 fragColor;
void main() { fragColor = _Color * texture(_MainTex, v_uv); }
)";

// The gain scales colour only: 0.5 stored with a gain of 2 gives 1.0, while alpha passes through.
const char* kCopyShader = R"(
uniform sampler2D _MainTex;
#vertex fullscreen
#fragment
uniform float u_sourceGain = 1.0;  // 2 when the source keeps half its light
in vec2 v_uv;
out vec4 fragColor;
void main() {
  vec4 c = texture(_MainTex, v_uv);
  fragColor = vec4(c.rgb * u_sourceGain, c.a);
}
)";

}  // namespace

void ShaderLibrary::ensureBuiltins() {
  if (plain_) {
    return;
  }
  std::string error;
  std::string log;
  auto build = [&](const char* stem, const char* text) {
    auto src = parseShaderSource(stem, text, error);
    auto p = std::make_shared<GlProgram>();
    if (!src || !p->build(*src, log)) {
      log_.error(std::string("built-in shader ") + stem + " failed: " + error + log);
    }
    // Returned even after a failure: get() dereferences plain_, and the test at the top takes a
    // non-null plain_ as the mark that this has run.
    return p;
  };
  plain_ = build("plain", kPlainShader);
  copy_ = build("post_copy", kCopyShader);
  programs_["plain"] = plain_;
  programs_["post_copy"] = copy_;
}

bool ShaderLibrary::add(const std::string& stem, const std::string& text) {
  ensureBuiltins();
  std::string error;
  auto src = parseShaderSource(stem, text, error);
  if (!src) {
    log_.error("shader " + stem + ": " + error + "; using the plain shader");
    return false;
  }
  auto program = std::make_shared<GlProgram>();
  std::string compileLog;
  if (!program->build(*src, compileLog)) {
    log_.error("shader " + stem + " does not compile; using the plain shader:\n" + compileLog);
    return false;
  }
  // A later shader takes over a name already in use. The old coarse variant must go too, or get()
  // would pair it with the new program.
  for (const std::string& name : src->names) {
    programs_[name] = program;
    coarse_.erase(name);
  }
  if (src->coarseVariant) {
    // Without it the shader draws as it does at full size.
    auto coarse = std::make_shared<GlProgram>();
    if (coarse->build(coarseVariantOf(*src), compileLog)) {
      for (const std::string& name : src->names) {
        coarse_[name] = coarse;
      }
    } else {
      log_.error("shader " + stem + ": its COARSE variant does not compile; frames drawn " +
                 "below full size use the full one:\n" + compileLog);
    }
  }
  return true;
}

void ShaderLibrary::loadFolder(const std::string& folder) {
  ensureBuiltins();
  const ShaderFolder found = readShaderFolder(folder);
  for (const std::string& problem : found.problems) {
    log_.error(problem + "; what it would draw uses the plain shader");
  }
  int ok = 0;
  for (const ShaderFile& file : found.files) {
    // A rejected file is logged by add() and does not stop the others.
    ok += add(file.stem, file.text) ? 1 : 0;
  }
  log_.info("shaders: " + std::to_string(ok) + " of " + std::to_string(found.files.size()) +
            " compiled from " + engine::io::toValidUtf8(folder));
}

const GlProgram& ShaderLibrary::get(const std::string& name, bool coarse) {
  ensureBuiltins();
  // A name without a coarse variant falls through to its full program.
  if (coarse) {
    if (auto it = coarse_.find(name); it != coarse_.end()) {
      return *it->second;
    }
  }
  if (auto it = programs_.find(name); it != programs_.end()) {
    return *it->second;
  }
  // insert() reports true only for a new name, so a shader asked for in every frame is logged
  // once.
  if (reported_.insert(name).second) {
    log_.warning("shader \"" + name + "\" is not available; drawing with the plain shader");
  }
  return *plain_;
}

}  // namespace platform
