/*
 * Builds a GL program from a vertex and a fragment source, then sorts its active uniforms into
 * renderer ones and material ones by name prefix. The material list keeps each uniform's type,
 * location, default and texture unit, which applyMaterial() later hands to setFloats() and
 * setInts(). These setters write to whichever program is current, so the program must be in use
 * before they run.
 */
#include "platform/gl/gl_program.h"

#include <cstring>

namespace platform {
namespace {

bool isSampler(GLenum type) {
  return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE || type == GL_SAMPLER_3D;
}

bool isIntType(GLenum type) {
  return type == GL_INT || type == GL_BOOL || type == GL_INT_VEC2 || type == GL_INT_VEC3 ||
         type == GL_INT_VEC4;
}

}  // namespace

GLuint compileShaderStage(GLenum stage, const std::string& src, std::string& log) {
  GLuint s = glCreateShader(stage);
  const char* text = src.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one byte is reserved even when GL reports an empty log; reading it back through
    // c_str() then drops the terminator.
    std::string info(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, info.data());
    log += (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") +
           std::string(info.c_str());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GlProgram::~GlProgram() {
  if (id_ != 0) {
    glDeleteProgram(id_);
  }
}

// Both stages are compiled before either result is checked, so one failed build logs the errors of
// both. Once linked, the uniforms are read back from the program itself, and no program is left
// bound on return.
bool GlProgram::build(const ShaderSource& source, std::string& log) {
  source_ = source;
  GLuint vs = compileShaderStage(GL_VERTEX_SHADER, source.vertex, log);
  GLuint fs = compileShaderStage(GL_FRAGMENT_SHADER, source.fragment, log);
  if (vs == 0 || fs == 0) {
    if (vs != 0) glDeleteShader(vs);
    if (fs != 0) glDeleteShader(fs);
    return false;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  // Fixed attribute slots shared by every mesh, particle and full-screen buffer.
  glBindAttribLocation(id_, 0, "a_position");
  glBindAttribLocation(id_, 1, "a_normal");
  glBindAttribLocation(id_, 2, "a_uv");
  glBindAttribLocation(id_, 3, "a_color");
  glBindAttribLocation(id_, 4, "a_size");
  glBindFragDataLocation(id_, 0, "fragColor");
  // Attribute and fragment output bindings only take effect at link time, so they have to come
  // before this call.
  glLinkProgram(id_);
  // The shaders are still attached, so GL only marks them for deletion and frees them along with
  // the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(id_, GL_INFO_LOG_LENGTH, &len);
    std::string info(static_cast<size_t>(len > 0 ? len : 1), '\0');
    glGetProgramInfoLog(id_, len, nullptr, info.data());
    log += "link: " + std::string(info.c_str());
    glDeleteProgram(id_);
    id_ = 0;
    return false;
  }

  GLint count = 0;
  glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
  // glUniform1i below acts on the current program, so it has to be bound before the loop.
  glUseProgram(id_);
  int nextUnit = 0;
  for (GLint i = 0; i < count; ++i) {
    char name[256];
    GLsizei len = 0;
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(id_, static_cast<GLuint>(i), sizeof(name), &len, &size, &type, name);
    std::string n(name, static_cast<size_t>(len));
    // GL reports an array as "name[0]"; cutting at the bracket leaves the plain name that lookups
    // use.
    if (auto bracket = n.find('['); bracket != std::string::npos) {
      n = n.substr(0, bracket);
    }
    const GLint loc = glGetUniformLocation(id_, n.c_str());
    if (n.rfind("u_", 0) == 0) {
      builtin_.emplace_back(n, loc);
      continue;
    }
    Uniform u;
    u.name = n;
    u.location = loc;
    u.type = type;
    u.sampler = isSampler(type);
    if (u.sampler) {
      // Units are numbered from 0 in the order GL lists the samplers, and stay fixed for the
      // program's life, so drawing only has to bind textures to them.
      u.unit = nextUnit++;
      glUniform1i(loc, u.unit);
    } else if (isIntType(type)) {
      // Right after linking, a uniform holds its shader initialiser, or zero without one, so this
      // reads the default. The float copy lets applyMaterial() restore every non-sampler type
      // through setFloats().
      glGetUniformiv(id_, loc, u.idefault.data());
      for (size_t k = 0; k < 4; ++k) {
        u.fdefault[k] = static_cast<float>(u.idefault[k]);
      }
    } else {
      glGetUniformfv(id_, loc, u.fdefault.data());
    }
    material_.push_back(u);
  }
  glUseProgram(0);
  // location() searches the list filled by the loop above, so these lookups must follow it.
  Builtins& b = builtins_;
  b.model = location("u_model");
  b.view = location("u_view");
  b.proj = location("u_proj");
  b.normalMatrix = location("u_normalMatrix");
  b.cameraPos = location("u_cameraPos");
  b.time = location("u_time");
  b.lightCount = location("u_lightCount");
  b.lightPos = location("u_lightPos");
  b.lightColor = location("u_lightColor");
  b.lightRange = location("u_lightRange");
  b.ambient = location("u_ambient");
  b.fogMode = location("u_fogMode");
  b.fogColor = location("u_fogColor");
  b.fogParams = location("u_fogParams");
  b.opacity = location("u_opacity");
  b.lightScale = location("u_lightScale");
  b.sourceGain = location("u_sourceGain");
  b.targetLight = location("u_targetLight");
  // This name lacks the "u_" prefix, so location() would not find it and GL is asked directly.
  // When active it is also in the material list, so applyMaterial() writes it too.
  b.texelSize = glGetUniformLocation(id_, "_MainTex_TexelSize");
  return true;
}

GLint GlProgram::location(const char* name) const {
  for (const auto& [n, loc] : builtin_) {
    if (n == name) {
      return loc;
    }
  }
  return -1;
}

// v must hold as many floats as the type needs, 16 for a matrix, which is read column by column.
// Integer types truncate toward zero, so 2.7 becomes 2. Other types are ignored.
void GlProgram::setFloats(const Uniform& u, const float* v) {
  switch (u.type) {
    case GL_FLOAT:
      glUniform1f(u.location, v[0]);
      break;
    case GL_FLOAT_VEC2:
      glUniform2f(u.location, v[0], v[1]);
      break;
    case GL_FLOAT_VEC3:
      glUniform3f(u.location, v[0], v[1], v[2]);
      break;
    case GL_FLOAT_VEC4:
      glUniform4f(u.location, v[0], v[1], v[2], v[3]);
      break;
    case GL_FLOAT_MAT4:
      glUniformMatrix4fv(u.location, 1, GL_FALSE, v);
      break;
    case GL_INT:
    case GL_BOOL:
      glUniform1i(u.location, static_cast<GLint>(v[0]));
      break;
    case GL_INT_VEC2:
      glUniform2i(u.location, static_cast<GLint>(v[0]), static_cast<GLint>(v[1]));
      break;
    case GL_INT_VEC3:
      glUniform3i(u.location, static_cast<GLint>(v[0]), static_cast<GLint>(v[1]),
                  static_cast<GLint>(v[2]));
      break;
    case GL_INT_VEC4:
      glUniform4i(u.location, static_cast<GLint>(v[0]), static_cast<GLint>(v[1]),
                  static_cast<GLint>(v[2]), static_cast<GLint>(v[3]));
      break;
    default:
      break;
  }
}

void GlProgram::setInts(const Uniform& u, const GLint* v) {
  if (isIntType(u.type)) {
    glUniform1i(u.location, v[0]);
    return;
  }
  // Sized for a matrix, since setFloats() may read 16 values while v supplies only four; the rest
  // stay zero.
  float f[16] = {};
  for (int k = 0; k < 4; ++k) {
    f[k] = static_cast<float>(v[k]);
  }
  setFloats(u, f);
}

}  // namespace platform
