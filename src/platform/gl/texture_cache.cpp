/*
 * Keeps one GL texture for each CPU texture, keyed by its address and checked against a weak
 * pointer and a version. get uploads when either check fails and otherwise just returns the GL
 * name, without binding it. Uploads, the first white() and setCoarseMipmaps change the
 * GL_TEXTURE_2D binding, so callers bind after them. Copies of dead textures stay until collect
 * runs.
 */
#include "platform/gl/texture_cache.h"

namespace platform {

TextureCache::~TextureCache() {
  for (auto& [ptr, e] : entries_) {
    glDeleteTextures(1, &e.id);
  }
  if (white_ != 0) {
    glDeleteTextures(1, &white_);
  }
}

GLuint TextureCache::white() {
  if (white_ == 0) {
    const unsigned char px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter expects mipmaps; without this line the single-level texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

GLuint TextureCache::get(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) {
    return white();
  }
  Entry& e = entries_[texture.get()];
  // A new texture can be allocated at the address of a dead one, so a matching key is not enough.
  // A fresh entry has an empty weak pointer and so uploads too.
  const bool same = !e.texture.expired() && e.texture.lock() == texture;
  if (!same || e.version != texture->version() || e.id == 0) {
    e.texture = texture;
    e.version = texture->version();
    upload(*texture, e);
  }
  return e.id;
}

// Keeps an existing GL name and replaces its image. Filter, wrap and mipmaps are read here and not
// on each get.
void TextureCache::upload(const engine::Texture& t, Entry& e) {
  ++uploads_;
  if (e.id == 0) {
    glGenTextures(1, &e.id);
  }
  glBindTexture(GL_TEXTURE_2D, e.id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t.pixels().data());
  const bool linear = t.filter == engine::FilterMode::Bilinear;
  if (t.mipmaps) {
    glGenerateMipmap(GL_TEXTURE_2D);
  }
  e.trilinear = t.mipmaps && linear;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  e.trilinear ? trilinearMinFilter()
                  : t.mipmaps ? GL_NEAREST_MIPMAP_NEAREST
                              : (linear ? GL_LINEAR : GL_NEAREST));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
  const GLint wrap = t.wrap == engine::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

GLint TextureCache::trilinearMinFilter() const {
  return coarse_ ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR;
}

void TextureCache::setCoarseMipmaps(bool coarse) {
  if (coarse == coarse_) {
    return;
  }
  coarse_ = coarse;
  // Copies already made are switched here; later uploads ask trilinearMinFilter themselves.
  for (auto& [ptr, e] : entries_) {
    if (e.trilinear && e.id != 0) {
      glBindTexture(GL_TEXTURE_2D, e.id);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, trilinearMinFilter());
    }
  }
}

void TextureCache::collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.texture.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace platform
