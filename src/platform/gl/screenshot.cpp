#include "platform/gl/screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/io/file_io.h"

namespace platform {

bool writePng(const std::string& path, int width, int height,
              const std::vector<uint8_t>& rgbaBottomUp, std::string* error) {
  const size_t row = static_cast<size_t>(width) * 4;
  if (width <= 0 || height <= 0 || rgbaBottomUp.size() != row * static_cast<size_t>(height)) {
    if (error != nullptr) {
      *error = "screenshot: " + std::to_string(rgbaBottomUp.size()) + " bytes do not make a " +
               std::to_string(width) + "x" + std::to_string(height) + " image";
    }
    return false;
  }
  std::vector<uint8_t> topDown(rgbaBottomUp.size());
  for (int y = 0; y < height; ++y) {
    std::memcpy(topDown.data() + static_cast<size_t>(y) * row,
                rgbaBottomUp.data() + static_cast<size_t>(height - 1 - y) * row, row);
  }
  std::string png;
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, topDown.data(),
                             static_cast<int>(row)) == 0) {
    if (error != nullptr) {
      *error = "screenshot: the picture could not be encoded";
    }
    return false;
  }
  // Only into a regular file (replaced whole) or a new one: a FIFO, a folder or a device in
  // its place is refused without opening it, and a full disk is an error, not "written".
  const engine::io::FileStatus written = engine::io::writeFileAtomically(path, png);
  if (!written.ok()) {
    if (error != nullptr) {
      *error = "screenshot: cannot write " + written.message;
    }
    return false;
  }
  return true;
}

bool saveFramebufferPng(const std::string& path, int width, int height, std::string* error) {
  std::vector<uint8_t> pixels(static_cast<size_t>(width > 0 ? width : 0) *
                              static_cast<size_t>(height > 0 ? height : 0) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // The window's alpha is meaningless; the picture is opaque.
  for (size_t i = 3; i < pixels.size(); i += 4) {
    pixels[i] = 255;
  }
  return writePng(path, width, height, pixels, error);
}

}  // namespace platform
