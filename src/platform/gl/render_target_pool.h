#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/render/render_texture.h"

namespace platform {

// Off-screen colour targets (bilinear, clamped) with optional depth, handed out for a frame and
// reused: HDR ones (RGBA16F), and pictures of 0 to 1 (RGBA8, as the screen). Needs a current GL
// context.
class RenderTargetPool {
 public:
  struct Target {
    engine::RenderTexture handle;
    int depthBits = 0;
    bool picture = false;  // RGBA8 rather than RGBA16F
    GLuint fbo = 0;
    GLuint color = 0;
    GLuint depth = 0;
    bool inUse = false;
    int idleFrames = 0;
  };

  // A target unused for more frames than this goes: one of an old size (the render scale or the
  // window changed), a spare, or one whose effect was switched off. A few MB each, they are not
  // worth keeping for a size that may come back.
  static constexpr int kMaxIdleFrames = 8;

  RenderTargetPool() = default;
  RenderTargetPool(const RenderTargetPool&) = delete;
  RenderTargetPool& operator=(const RenderTargetPool&) = delete;
  ~RenderTargetPool();

  // An invalid handle (id -1) when the driver calls such a framebuffer incomplete.
  // A picture (RGBA8) when picture is set; halved: its handle says it keeps half the light.
  engine::RenderTexture acquire(int width, int height, int depthBits, bool picture = false,
                                bool halved = false);
  // The status of the last framebuffer found incomplete (0 = none yet).
  GLenum lastFailure() const { return lastFailure_; }
  // False when the handle is not out (unknown or released twice).
  bool release(const engine::RenderTexture& t);
  // nullptr for unknown ids.
  const Target* find(int id) const;
  // Takes back what is still out, frees targets unused for kMaxIdleFrames. Returns how many
  // were out.
  int endFrame();
  size_t size() const { return targets_.size(); }
  // The colour and depth memory of the targets held, in bytes.
  size_t bytes() const;
  // Targets freed since the pool was made.
  long freed() const { return freed_; }

 private:
  static void destroy(Target& t);

  std::vector<Target> targets_;
  int nextId_ = 1;
  GLenum lastFailure_ = 0;
  long freed_ = 0;
};

}  // namespace platform
