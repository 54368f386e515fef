#pragma once

#include "engine/render/image_effect.h"

namespace engine {

class PostProcessVolume;

// The full post-processing stack on a camera: the bloom, colour grade and vignette of its
// volume's profile in one chain. Passes the image through while the volume is missing,
// disabled or without a profile.
class PostProcessLayer : public ImageEffect {
 public:
  PostProcessVolume* volume = nullptr;

  void render(const RenderTexture& source, const RenderTexture& destination,
              RenderTargets& targets) override;
  // The bloom looks for light above 1; the stack's passes read the picture's light share.
  TargetRange pictureRange() const override { return TargetRange::HalvedPicture; }
};

}  // namespace engine
