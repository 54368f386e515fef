/*
 * Serves UI pictures as GL textures from a cache keyed by sprite name. A lookup tries the loaded
 * textures, then the names that failed before, and only then reads and decodes the file. Either
 * outcome is remembered, so drawing code can ask again every frame without touching the disk.
 */
#include "platform/ui/ui_textures.h"

#include <epoxy/gl.h>
#include <stb_image.h>

#include <cstdint>

#include "engine/io/file_io.h"
#include "engine/io/path_join.h"
#include "engine/io/utf8.h"
#include "engine/log.h"

namespace platform {

UiTextures::~UiTextures() { clear(); }

// Forgetting the failed names too means the next request for one reads its file again.
void UiTextures::clear() {
  for (auto& [name, id] : textures_) {
    glDeleteTextures(1, &id);
  }
  textures_.clear();
  missing_.clear();
}

ImTextureID UiTextures::get(const std::string& name, engine::Log& log) {
  if (auto it = textures_.find(name); it != textures_.end()) {
    // The GL name itself travels in the pointer-sized handle, widened through intptr_t; it is not
    // an address.
    return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(it->second));
  }
  if (missing_.count(name) != 0) return nullptr;
  const std::string path = engine::io::joinPath(assetsDir_, "ui/" + name + ".png");
  // Read as a regular file first: a FIFO or a loop in the pictures' folder must not hold up a
  // frame.
  const engine::io::ReadResult file = engine::io::readRegularFile(path, kMaxPictureBytes);
  int w = 0;
  int h = 0;
  int channels = 0;
  // The decoder takes its length as an int, hence the size check. Asking for 4 channels gives RGBA
  // whatever the file holds.
  unsigned char* pixels =
      file.ok() && file.bytes.size() <= static_cast<size_t>(INT32_MAX)
          ? stbi_load_from_memory(reinterpret_cast<const unsigned char*>(file.bytes.data()),
                                  static_cast<int>(file.bytes.size()), &w, &h, &channels, 4)
          : nullptr;
  if (pixels == nullptr) {
    const std::string why =
        file.ok() ? engine::io::toValidUtf8(path) + ": not a PNG picture" : file.status.message;
    log.warning("ui: no picture for sprite \"" + name + "\" (" + why +
                "); drawn as a plain rectangle");
    missing_.insert(name);
    return nullptr;
  }
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  // Only level 0 is uploaded, and GL's default minifying filter expects mipmaps, without which the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are tightly packed: at width 3 a row is 12 bytes, which an alignment of 8 left by other
  // code would read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  stbi_image_free(pixels);
  textures_[name] = id;
  return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(id));
}

}  // namespace platform
