/*
 * Resamples an RGBA float image to the destination size, then blurs it with a Gaussian split into
 * a pass across and a pass down, which costs far fewer reads than a square of taps. run fills its
 * scratch buffers in that order: resampled_, then across_, then out. They are members shared by
 * successive calls, so one object must not run on two threads at once.
 */
#include "engine/render/image_blur.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Four floats in one register; the compiler turns the arithmetic into vector instructions.
using Texel = float __attribute__((vector_size(16)));
using Mask = std::int32_t __attribute__((vector_size(16)));

// Copied bytewise because a float pointer need not have the 16-byte alignment a Texel has; store
// does the same.
Texel load(const float* p) {
  Texel t;
  std::memcpy(&t, p, sizeof(t));
  return t;
}

void store(float* p, Texel t) { std::memcpy(p, &t, sizeof(t)); }

// Zero where a lane is NaN or infinite (x - x is 0 only for finite x).
Texel finiteOrZero(Texel t) {
  // The comparison sets all bits of a true lane and none of a false one, so the mask keeps or
  // clears each channel by itself.
  const Mask finite = (t - t) == Texel{0.0f, 0.0f, 0.0f, 0.0f};
  return std::bit_cast<Texel>(std::bit_cast<Mask>(t) & finite);
}

// The Gaussian's sigma in texels for a positive spread.
float sigmaFor(float spread) { return 3.0f * std::min(spread, 1000.0f); }

}  // namespace

// Maps texel centres, not corners: from 4 texels to 2, the first centre lies at 0.5 * 2 - 0.5 =
// 0.5, halfway between texels 0 and 1. Enlarging can put centres outside the source, so they are
// clamped to its end texels.
void ImageBlur::tapsAlong(int sourceSize, int size, std::vector<Tap>& taps) {
  taps.resize(static_cast<size_t>(size));
  const double scale = static_cast<double>(sourceSize) / size;
  for (int i = 0; i < size; ++i) {
    const double at = std::clamp((i + 0.5) * scale - 0.5, 0.0, sourceSize - 1.0);
    const int low = static_cast<int>(std::floor(at));
    taps[static_cast<size_t>(i)] = {low, std::min(low + 1, sourceSize - 1),
                                    static_cast<float>(at - low)};
  }
}

int ImageBlur::radiusFor(float spread) {
  // Written as a negation so that NaN, for which every comparison is false, also gives 0.
  if (!(spread > 0.0f)) {
    return 0;
  }
  // Spread 1 has sigma 3 and reaches ceil(7.5) = 8 texels. sigmaFor caps the spread, so the radius
  // stays at 7500 or less.
  return std::max(static_cast<int>(std::ceil(2.5f * sigmaFor(spread))), 1);
}

void ImageBlur::run(const float* source, int sourceWidth, int sourceHeight, float spread, int width,
                    int height, std::vector<float>& out) {
  if (source == nullptr || sourceWidth < 1 || sourceHeight < 1 || width < 1 || height < 1) {
    out.clear();
    return;
  }
  const auto w = static_cast<size_t>(width);
  const auto h = static_cast<size_t>(height);
  const auto sw = static_cast<size_t>(sourceWidth);
  resampled_.resize(w * h * 4);
  tapsAlong(sourceWidth, width, columns_);
  tapsAlong(sourceHeight, height, rows_);
  for (size_t y = 0; y < h; ++y) {
    const float* low = source + static_cast<size_t>(rows_[y].low) * sw * 4;
    const float* high = source + static_cast<size_t>(rows_[y].high) * sw * 4;
    const float down = rows_[y].toHigh;
    for (size_t x = 0; x < w; ++x) {
      const Tap& c = columns_[x];
      const auto l = static_cast<size_t>(c.low) * 4;
      const auto r = static_cast<size_t>(c.high) * 4;
      const Texel top = load(low + l) + (load(low + r) - load(low + l)) * c.toHigh;
      const Texel bottom = load(high + l) + (load(high + r) - load(high + l)) * c.toHigh;
      // Checked after mixing: a NaN or infinity in one of the four source texels blackens that
      // channel of this sample, even where its share is 0.
      store(&resampled_[(y * w + x) * 4], finiteOrZero(top + (bottom - top) * down));
    }
  }

  const int radius = radiusFor(spread);  // 0 for a NaN spread too
  // The source has been read completely by now, so resizing out cannot disturb it even if source
  // points into out.
  out.resize(w * h * 4);
  if (radius == 0) {
    // Returning here also keeps a sigma of 0 out of the division below.
    std::copy(resampled_.begin(), resampled_.end(), out.begin());
    return;
  }
  const float sigma = sigmaFor(spread);
  std::vector<float>& weight = weights_;
  weight.resize(static_cast<size_t>(radius) + 1);
  float sum = 0.0f;
  for (int k = 0; k <= radius; ++k) {
    weight[static_cast<size_t>(k)] = std::exp(-static_cast<float>(k * k) / (2.0f * sigma * sigma));
    // Only one half of the symmetric kernel is stored, so each weight but the centre counts twice.
    // Dividing by the sum keeps a flat colour at its brightness.
    sum += k == 0 ? weight[0] : 2.0f * weight[static_cast<size_t>(k)];
  }
  for (float& v : weight) {
    v /= sum;
  }

  // Across: each row padded with copies of its end texels, so the taps need no clamping.
  const auto pad = static_cast<size_t>(radius);
  across_.resize(w * h * 4);
  row_.resize((w + 2 * pad) * 4);
  for (size_t y = 0; y < h; ++y) {
    const float* in = &resampled_[y * w * 4];
    for (size_t x = 0; x < w + 2 * pad; ++x) {
      // The test comes before the subtraction because an unsigned x - pad would wrap. With pad 2
      // and w 3 the row reads texels 0, 0, 0, 1, 2, 2, 2.
      const size_t from = std::min(x > pad ? x - pad : 0, w - 1);
      std::memcpy(&row_[x * 4], in + from * 4, sizeof(float) * 4);
    }
    const float* centre = &row_[pad * 4];
    for (size_t x = 0; x < w; ++x) {
      const float* at = centre + x * 4;
      Texel sumTexel = load(at) * weight[0];
      for (size_t k = 1; k <= pad; ++k) {
        sumTexel += (load(at + k * 4) + load(at - k * 4)) * weight[k];
      }
      store(&across_[(y * w + x) * 4], sumTexel);
    }
  }

  // Down: whole rows at a time, clamped at the top and bottom.
  const auto last = static_cast<long>(h) - 1;
  for (size_t y = 0; y < h; ++y) {
    float* o = &out[y * w * 4];
    const float* centre = &across_[y * w * 4];
    for (size_t i = 0; i < w * 4; ++i) {
      o[i] = centre[i] * weight[0];
    }
    for (long k = 1; k <= radius; ++k) {
      // The row numbers are signed here because y - k goes below 0 near the first row before it is
      // clamped.
      const float* up =
          &across_[static_cast<size_t>(std::min(static_cast<long>(y) + k, last)) * w * 4];
      const float* below =
          &across_[static_cast<size_t>(std::max(static_cast<long>(y) - k, 0L)) * w * 4];
      const float wk = weight[static_cast<size_t>(k)];
      for (size_t i = 0; i < w * 4; ++i) {
        o[i] += (up[i] + below[i]) * wk;
      }
    }
  }
}

}  // namespace engine
