#pragma once

#include <string>

#include "engine/render/material.h"
#include "engine/render/render_texture.h"

namespace engine {

class Camera;

// The plain copy's shader, and the material int that makes a blit read its source's nearest
// texel instead of a filtered mix of four (sharp blocks when enlarging by a whole factor).
inline constexpr const char* kCopyShaderName = "post_copy";
inline constexpr const char* kPointSampleProperty = "_PointSample";

// What a temporary target holds: light that may go above 1 (the default; bright parts, blurs,
// pictures a bloom picks its highlights from); a picture bound for the screen, 0 to 1 in 8 bits
// a channel, which a software rasterizer draws into about as fast as into the screen and twice
// as fast as into the other; or such a picture with its light halved (its handle's light is
// 0.5), so that light up to 2 survives for a bloom at the cost of the lowest bit.
enum class TargetRange { Hdr, Picture, HalvedPicture };

// What an image effect may do with the renderer's off-screen targets. The GL renderer implements
// it; RecordingRenderTargets records the calls for tests.
class RenderTargets {
 public:
  virtual ~RenderTargets() = default;

  // The screen as a target (id 0) with its current size in pixels.
  virtual RenderTexture screen() const = 0;
  // A free colour target of width × height pixels (at least 1 × 1) of that range, bilinear,
  // clamped, with a depth buffer when depthBits > 0. Give it back with releaseTemporary;
  // whatever is still out at the end of the frame is taken back then.
  virtual RenderTexture getTemporary(int width, int height, int depthBits = 0,
                                     TargetRange range = TargetRange::Hdr) = 0;
  virtual void releaseTemporary(const RenderTexture& target) = 0;
  // Draws source over all of destination through the material's shader (source bound as
  // "_MainTex", its texel size as "_MainTex_TexelSize" = (1/w, 1/h, w, h); 1 / its light share
  // as "u_sourceGain", which the copy applies, and destination's as "u_targetLight"). A null
  // material, or
  // one whose shader does not work here, copies. The source may be the screen only for a copy
  // (null material): its picture, scaled to the destination. A material with
  // kPointSampleProperty set to 1 reads the source's nearest texel.
  virtual void blit(const RenderTexture& source, const RenderTexture& destination,
                    const Material* material = nullptr) = 0;
  // Draws what camera sees into destination (cleared to transparent black) with every object's
  // shader replaced by the named one; the objects' material properties still apply.
  virtual void renderWithShader(const Camera& camera, const RenderTexture& destination,
                                const std::string& shader) = 0;

  // The soft blur of softBlur in one step where this renderer has a quicker way than two passes:
  // destination gets source read filtered at each of its texel centres, blurred across and down
  // by a Gaussian of sigma 3 x spread destination texels. False, with nothing drawn, where it
  // has none; the caller then blurs with two blits.
  virtual bool blurInOneStep(const RenderTexture& source, const RenderTexture& destination,
                             float spread) {
    (void)source;
    (void)destination;
    (void)spread;
    return false;
  }
  // True when the named shader compiled on this machine.
  virtual bool shaderSupported(const std::string& shader) const = 0;
};

}  // namespace engine
