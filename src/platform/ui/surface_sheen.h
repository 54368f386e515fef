#pragma once

#include <vector>

namespace platform {

// The soft sheen on a raised surface: faint white layers fading down from the top edge, each
// band shorter than the one before. Drawn as disjoint strips, each carrying the opacity of the
// layers stacked over it, so every pixel is blended once instead of once per layer.
struct SheenStrip {
  float top = 0.0f;     // from the surface's top edge, in pixels
  float bottom = 0.0f;  // from the surface's top edge, in pixels
  float alpha = 0.0f;   // of the white drawn over the strip
};

// The strips for a surface of the given height and corner radius; layerAlpha is the opacity
// of one layer. The first strip (at the top edge) is the one that takes the rounded corners.
std::vector<SheenStrip> sheenStrips(float height, float cornerRadius, float layerAlpha);

}  // namespace platform
