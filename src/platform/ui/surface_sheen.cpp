#include "platform/ui/surface_sheen.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kLayers = 6;
constexpr float kReach = 0.55f;  // of the height, for the tallest layer
}  // namespace

std::vector<SheenStrip> sheenStrips(float height, float cornerRadius, float layerAlpha) {
  std::vector<SheenStrip> out;
  if (!(height > 0.0f) || !(layerAlpha > 0.0f)) return out;
  const float a = std::min(layerAlpha, 1.0f);
  // Layer i reaches this far down; never shorter than the corners it rounds.
  float reach[kLayers];
  for (int i = 0; i < kLayers; ++i) {
    const float r = height * kReach * (1.0f - static_cast<float>(i) / kLayers);
    reach[i] = std::max(r, cornerRadius);
  }
  // From the top edge down: under the shortest layer all of them stack, then one fewer.
  float top = 0.0f;
  for (int i = kLayers - 1; i >= 0; --i) {
    if (!(reach[i] > top)) continue;
    const int stacked = i + 1;
    out.push_back({top, reach[i], 1.0f - std::pow(1.0f - a, static_cast<float>(stacked))});
    top = reach[i];
  }
  return out;
}

}  // namespace platform
