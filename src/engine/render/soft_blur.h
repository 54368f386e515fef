#pragma once

#include "engine/render/render_targets.h"

namespace engine {

// The shader softBlur runs.
inline constexpr const char* kSoftBlurShader = "post_blur";

// Blurs source into a new temporary of width × height (usually half the source's size) in two
// passes: across, shrinking on the way, then down. The Gaussian's sigma is 3 × spread pixels of
// the result, the same both ways. Light effects on slow drivers pay mostly per pass, so two
// wide passes replace longer chains of narrow ones. The caller gives the result back; invalid
// (and nothing left out) when a target cannot be made.
RenderTexture softBlur(const RenderTexture& source, int width, int height, float spread,
                       RenderTargets& targets);

}  // namespace engine
