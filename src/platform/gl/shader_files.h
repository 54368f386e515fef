#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Largest shader file read; ours are a few kilobytes.
inline constexpr uint64_t kMaxShaderFileBytes = 1u << 20;

struct ShaderFile {
  std::string stem;  // the file name without ".glsl": the shader's first name
  std::string path;
  std::string text;
};

// What a shader folder held: the readable *.glsl files sorted by name, and a line for every
// entry left out (its name and why) and for a folder that could not be listed.
struct ShaderFolder {
  std::vector<ShaderFile> files;
  std::vector<std::string> problems;
};

// Reads the *.glsl entries directly inside folder (other names are not shaders and are passed
// over). Only regular files are read, through links; a FIFO never blocks the scan, a symlink
// loop is never followed, and a folder, an unreadable file or one above kMaxShaderFileBytes is
// left out and named in problems.
ShaderFolder readShaderFolder(const std::string& folder);

}  // namespace platform
