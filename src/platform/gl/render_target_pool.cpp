/*
 * Lends out framebuffers by size, format and depth, and builds a new one when no idle target fits.
 * A handle's id leads back to its target through release() and find(), and stays with that target
 * from one loan to the next. endFrame() closes the frame: it takes back what is still out and ages
 * the rest, so handles are not meant to be kept past it.
 */
#include "platform/gl/render_target_pool.h"

#include <algorithm>

namespace platform {

RenderTargetPool::~RenderTargetPool() {
  for (Target& t : targets_) {
    destroy(t);
  }
}

// Zeroing the names makes a second call harmless and marks the target for the erase in endFrame().
void RenderTargetPool::destroy(Target& t) {
  if (t.fbo != 0) glDeleteFramebuffers(1, &t.fbo);
  if (t.color != 0) glDeleteTextures(1, &t.color);
  if (t.depth != 0) glDeleteRenderbuffers(1, &t.depth);
  t.fbo = t.color = t.depth = 0;
}

engine::RenderTexture RenderTargetPool::acquire(int width, int height, int depthBits, bool picture,
                                                bool halved) {
  const float light = halved ? 0.5f : 1.0f;
  width = std::max(width, 1);
  height = std::max(height, 1);
  const int wantDepth = depthBits > 0 ? 24 : 0;
  for (Target& t : targets_) {
    // A target with depth also serves a request without it, but not the reverse.
    if (!t.inUse && t.handle.width == width && t.handle.height == height &&
        t.depthBits >= wantDepth && t.picture == picture) {
      t.inUse = true;
      t.idleFrames = 0;
      // Light belongs to the loan, not the target, so a reused one must get it afresh.
      t.handle.light = light;
      return t.handle;
    }
  }
  Target t;
  t.handle = {nextId_++, width, height, light};
  t.depthBits = wantDepth;
  t.picture = picture;
  t.inUse = true;
  glGenTextures(1, &t.color);
  glBindTexture(GL_TEXTURE_2D, t.color);
  if (picture) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, width, height, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  }
  // Only level 0 exists, and GL's default minifying filter reads mipmaps, so without this the
  // texture would be incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glGenFramebuffers(1, &t.fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
  if (wantDepth > 0) {
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
  }
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // Either way the default framebuffer ends up bound; a caller drawing elsewhere must bind its own
  // again.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    // This driver cannot draw into such a target: the caller gets an invalid handle and
    // switches its effect off.
    destroy(t);
    lastFailure_ = status;
    return {-1, width, height};
  }
  targets_.push_back(t);
  return t.handle;
}

bool RenderTargetPool::release(const engine::RenderTexture& handle) {
  if (!handle.valid()) {
    return true;  // never made, nothing to give back
  }
  for (Target& t : targets_) {
    if (t.handle.id == handle.id) {
      const bool wasOut = t.inUse;
      t.inUse = false;
      return wasOut;
    }
  }
  return false;
}

// The pointer goes into targets_, so an acquire() that adds a target or an endFrame() that erases
// one can invalidate it.
const RenderTargetPool::Target* RenderTargetPool::find(int id) const {
  for (const Target& t : targets_) {
    if (t.handle.id == id) {
      return &t;
    }
  }
  return nullptr;
}

size_t RenderTargetPool::bytes() const {
  size_t sum = 0;
  for (const Target& t : targets_) {
    const auto pixels = static_cast<size_t>(t.handle.width) * static_cast<size_t>(t.handle.height);
    sum += pixels * (t.picture ? 4 : 8);  // RGBA8 or RGBA16F
    // Depth counts as 4 bytes a pixel: a 100 x 100 HDR target with depth comes to 80000 + 40000
    // bytes.
    sum += t.depthBits > 0 ? pixels * 4 : 0;
  }
  return sum;
}

int RenderTargetPool::endFrame() {
  int out = 0;
  for (Target& t : targets_) {
    if (t.inUse) {
      ++out;
      t.inUse = false;
    } else {
      ++t.idleFrames;
    }
  }
  for (Target& t : targets_) {
    // Reuse resets idleFrames, so a target goes at its ninth endFrame() in a row without being
    // out.
    if (t.idleFrames > kMaxIdleFrames) {
      destroy(t);
      ++freed_;
    }
  }
  std::erase_if(targets_, [](const Target& t) { return t.fbo == 0; });
  return out;
}

}  // namespace platform
