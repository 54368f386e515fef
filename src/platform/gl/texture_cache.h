#pragma once

#include <epoxy/gl.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/texture.h"

namespace platform {

// GPU copies of CPU textures, re-uploaded when Texture::version() changes. Needs a current GL
// context.
class TextureCache {
 public:
  TextureCache() = default;
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;
  ~TextureCache();

  GLuint get(const std::shared_ptr<engine::Texture>& texture);
  // A 1 × 1 white texture, for samplers with nothing bound.
  GLuint white();
  // While coarse, filtered textures with mipmaps read the nearest mip level instead of blending
  // two: a scene drawn below full size is blocky anyway, and on a software rasterizer the
  // second level's reads are a large part of a lit fragment.
  void setCoarseMipmaps(bool coarse);
  // Frees copies of textures that no longer exist.
  void collect();
  long uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<engine::Texture> texture;
    uint64_t version = 0;
    GLuint id = 0;
    bool trilinear = false;  // filtered, with mipmaps
  };
  void upload(const engine::Texture& t, Entry& e);
  GLint trilinearMinFilter() const;

  std::map<const engine::Texture*, Entry> entries_;
  GLuint white_ = 0;
  bool coarse_ = false;
  long uploads_ = 0;
};

}  // namespace platform
