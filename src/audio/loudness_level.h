#pragma once

#include <algorithm>

#include "engine/math_util.h"

// How far the music drives what follows it (speed, glow, swelling), 0 to 1: the analyser's level
// doubled and clamped, so half of full scale already counts as loudest. A broken level (NaN or
// infinite) reads as silence.
inline float loudnessLevel(float level) {
  return std::clamp(2.0f * engine::finiteOr(level, 0.0f), 0.0f, 1.0f);
}
