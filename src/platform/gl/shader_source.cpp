/*
 * Splits one annotated GLSL text into complete vertex and fragment sources plus the render state
 * it asks for. The parser walks the lines once, sending each to the common, vertex or fragment
 * text of the current section and taking its own directives out on the way. At the end the common
 * part is put in front of both stages. Line numbers are kept in step with the file throughout, so
 * that compile errors point at the right place.
 */
#include "platform/gl/shader_source.h"

#include <sstream>

namespace platform {
namespace {

// Strips "\r" as well, so files with CRLF line ends parse the same.
std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) {
    return "";
  }
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// The stage of every full-screen pass: the quad's corners as they are, its uv passed on.
const char* kFullscreenVertex =
    "in vec3 a_position;\n"
    "in vec2 a_uv;\n"
    "out vec2 v_uv;\n"
    "void main() {\n"
    "  v_uv = a_uv;\n"
    "  gl_Position = vec4(a_position.xy, 0.0, 1.0);\n"
    "}\n";

}  // namespace

std::optional<ShaderSource> parseShaderSource(const std::string& stem, const std::string& text,
                                              std::string& error) {
  ShaderSource out;
  out.names.push_back(stem);
  enum class Section { Common, Vertex, Fragment } section = Section::Common;
  std::string common = "#line 1\n";
  std::string vertex;
  std::string fragment;
  bool sawVertex = false;
  bool sawFragment = false;
  bool fullscreen = false;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  // Returns nullopt so that a caller can set error and leave in a single statement; number is the
  // line being read.
  auto fail = [&](const std::string& what) {
    error = stem + ".glsl:" + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  auto onOff = [](const std::string& v, bool& out2) {
    if (v == "on") {
      out2 = true;
    } else if (v == "off") {
      out2 = false;
    } else {
      return false;
    }
    return true;
  };
  while (std::getline(in, line)) {
    ++number;
    const std::string t = trim(line);
    std::string word;
    std::string value;
    // word stays empty for ordinary lines. Preprocessor lines such as #define or #ifdef do get a
    // word, match no directive below and pass through as GLSL.
    if (!t.empty() && t[0] == '#') {
      std::istringstream words(t);
      words >> word >> value;
    }
    std::string& current = section == Section::Common   ? common
                           : section == Section::Vertex ? vertex
                                                        : fragment;
    if (word == "#vertex") {
      section = Section::Vertex;
      sawVertex = true;
      if (value == "fullscreen") {
        // A full-screen pass: the stage comes with it, and it neither culls nor uses depth.
        fullscreen = true;
        vertex += kFullscreenVertex;
        // This overrides any #cull, #zwrite or #ztest above it, while one further down still takes
        // effect.
        out.cull = CullMode::Off;
        out.zwrite = false;
        out.ztest = false;
      } else if (!value.empty()) {
        return fail("#vertex takes nothing or fullscreen, not \"" + value + "\"");
      }
      vertex += "#line " + std::to_string(number + 1) + "\n";
    } else if (word == "#fragment") {
      section = Section::Fragment;
      sawFragment = true;
      fragment += "#line " + std::to_string(number + 1) + "\n";
    } else if (word == "#name") {
      if (value.empty()) {
        return fail("#name needs a name");
      }
      out.names.push_back(value);
    } else if (word == "#blend") {
      if (value == "opaque") {
        out.blend = BlendMode::Opaque;
      } else if (value == "alpha") {
        out.blend = BlendMode::Alpha;
      } else if (value == "additive") {
        out.blend = BlendMode::Additive;
      } else {
        return fail("#blend takes opaque, alpha or additive, not \"" + value + "\"");
      }
    } else if (word == "#cull") {
      if (value == "back") {
        out.cull = CullMode::Back;
      } else if (value == "front") {
        out.cull = CullMode::Front;
      } else if (value == "off") {
        out.cull = CullMode::Off;
      } else {
        return fail("#cull takes back, front or off, not \"" + value + "\"");
      }
    } else if (word == "#zwrite") {
      if (!onOff(value, out.zwrite)) {
        return fail("#zwrite takes on or off");
      }
    } else if (word == "#ztest") {
      if (!onOff(value, out.ztest)) {
        return fail("#ztest takes on or off");
      }
    } else if (word == "#coarse") {
      if (!value.empty()) {
        return fail("#coarse takes nothing, not \"" + value + "\"");
      }
      out.coarseVariant = true;
    } else if (word == "#version") {
      return fail("leave out #version; the loader adds it");
    } else {
      // Blank lines and // comments may follow; code would land in a stage that already has its
      // main.
      if (fullscreen && section == Section::Vertex && !t.empty() && t.rfind("//", 0) != 0) {
        return fail("#vertex fullscreen brings its own stage; start the #fragment here");
      }
      current += line + "\n";
      continue;
    }
    // A section start needs no filler line, because its #line sets the count anew.
    if (word != "#vertex" && word != "#fragment") {
      current += "\n";  // keeps the GL compile log's line numbers those of the file
    }
  }
  if (!sawVertex || !sawFragment) {
    number = 0;
    return fail("needs a #vertex and a #fragment section");
  }
  const std::string head = "#version 330 core\n";
  out.vertex = head + "#define VERTEX 1\n" + common + vertex;
  out.fragment = head + "#define FRAGMENT 1\n" + common + fragment;
  return out;
}

ShaderSource coarseVariantOf(const ShaderSource& source) {
  ShaderSource out = source;
  out.coarseVariant = false;
  for (std::string* stage : {&out.vertex, &out.fragment}) {
    // After the #version line, which must come first.
    const auto lineEnd = stage->find('\n');
    stage->insert(lineEnd == std::string::npos ? stage->size() : lineEnd + 1, "#define COARSE 1\n");
  }
  return out;
}

}  // namespace platform
