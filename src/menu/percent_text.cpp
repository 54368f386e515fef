/*
 * Logs the request to quit, then passes it to the engine.
 */
#include "menu/percent_text.h"

#include <cmath>

namespace {

// Turns fractions into percentage text through one shared, clamped double-precision step, then
// rounds up or toward zero.
constexpr double kTolerance = 1e-4;

std::string withSign(double whole) { return std::to_string(static_cast<long long>(whole)) + "%"; }

double hundredfold(float fraction) {
  // Far beyond any bar; keeps the conversion to an integer defined.
  constexpr double kLimit = 1e12;
  const double v = std::isnan(fraction) ? 0.0 : static_cast<double>(fraction) * 100.0;
  return std::fmax(-kLimit, std::fmin(kLimit, v));
}

}  // namespace

std::string percentCeil(float fraction) {
  // 0.3f gives about 30.000001; less the tolerance that is about 29.9999, which rounds up to 30.
  return withSign(std::ceil(hundredfold(fraction) - kTolerance));
}

std::string percentTruncated(float fraction) {
  const double v = hundredfold(fraction);
  return withSign(v >= 0.0 ? std::floor(v + kTolerance) : std::ceil(v - kTolerance));
}
