#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// Writes RGBA8 pixels given bottom row first (as GL reads them) to a PNG, top row first. The
// path must be a regular file (replaced whole, through links) or a new file; anything else
// there, or a failed write, is an error and leaves what was there untouched.
bool writePng(const std::string& path, int width, int height,
              const std::vector<uint8_t>& rgbaBottomUp, std::string* error);

// Reads the current draw framebuffer's colour (width × height from the origin) and writes it as
// a PNG. Needs a current GL context.
bool saveFramebufferPng(const std::string& path, int width, int height, std::string* error);

}  // namespace platform
