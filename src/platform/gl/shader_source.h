#pragma once

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Off, Front, Back };

// One shader file of assets/shaders, split into its stages. The file is GLSL 3.30 without the
// #version line, with these directive lines:
//   #name OTHER/NAME          another name the shader answers to (any number)
//   #blend opaque|alpha|additive   #cull back|front|off   #zwrite on|off   #ztest on|off
//   #vertex / #fragment       start of a stage; lines before the first go to both stages
//   #vertex fullscreen        the stage of a full-screen pass (uv in v_uv; no culling, no depth)
//   #coarse                   also build it with COARSE defined, a cheaper finish for frames
//                             drawn below full size
struct ShaderSource {
  std::vector<std::string> names;  // the file's stem first, then #name entries
  std::string vertex;              // complete stage sources, #version included
  std::string fragment;
  BlendMode blend = BlendMode::Opaque;
  CullMode cull = CullMode::Back;
  bool zwrite = true;
  bool ztest = true;
  bool coarseVariant = false;
};

// Parses text (from a file named stem); on a bad directive or a missing stage returns nothing
// and sets error (with the line number).
std::optional<ShaderSource> parseShaderSource(const std::string& stem, const std::string& text,
                                              std::string& error);

// The same shader with COARSE defined in both stages (and no variant of its own).
ShaderSource coarseVariantOf(const ShaderSource& source);

}  // namespace platform
