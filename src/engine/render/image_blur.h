#pragma once

#include <vector>

namespace engine {

// The soft blur of an image effect done on the CPU, for renderers whose GPU is this machine's
// own cores: an RGBA float image (four floats a texel, rows in order) read bilinearly at each
// destination texel's centre, then blurred across and down by a Gaussian of sigma
// 3 x spread destination texels, its edges clamped. Samples that are not finite count as
// black, so one broken pixel cannot spread over the picture. Keeps its scratch buffers between
// calls.
class ImageBlur {
 public:
  // The Gaussian's reach in texels on each side for a spread (2.5 sigma); 0 for none.
  static int radiusFor(float spread);

  // out gets width × height texels. Sizes below 1 give an empty out; a spread that is not a
  // number or below 0 blurs as 0.
  void run(const float* source, int sourceWidth, int sourceHeight, float spread, int width,
           int height, std::vector<float>& out);

 private:
  struct Tap {  // the bilinear footprint of a destination texel centre along one axis
    int low;
    int high;
    float toHigh;
  };
  static void tapsAlong(int sourceSize, int size, std::vector<Tap>& taps);

  std::vector<Tap> columns_;
  std::vector<Tap> rows_;
  std::vector<float> weights_;
  std::vector<float> resampled_;
  std::vector<float> across_;
  std::vector<float> row_;
};

}  // namespace engine
